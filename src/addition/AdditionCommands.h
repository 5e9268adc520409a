// The plug-in command entry: command numbers, command records and event numbers.
//
// Add-on modules call one function, velmoraAdditionCommand(command, record), and receive the
// host's services through it. Records are plain C structs; on this 64-bit build the pointer
// fields are 8 bytes wide, so every field after a pointer sits at its natural alignment rather
// than at the 4-byte steps of a 32-bit host.
#pragma once

#include <cstdint>

extern "C" {

// An event handler: called with the event's argument.
typedef void (*VelmoraAdditionHandler)(std::int32_t argument);
// A menu item's click handler: called with the item's tag.
typedef void (*VelmoraAdditionMenuClick)(std::int32_t tag);

// Command 10000: append `handler` to the list of event `event` (0..100).
struct VelmoraAdditionRegisterHandler
{
    std::int32_t event;
    VelmoraAdditionHandler handler;
};

// Command 10001: with index 0, append `pointer` to the extra list.
struct VelmoraAdditionRegisterExtra
{
    std::int32_t index;
    void *pointer;
};

// Command 20000: add an item to one of the host's menus.
struct VelmoraAdditionMenuItem
{
    std::int32_t kind;   // must be 0 to add
    std::int32_t menu;   // 0 = the funds grid's context menu
    const char *caption; // GBK, NUL-terminated
    std::int32_t tag;    // passed to onClick
    VelmoraAdditionMenuClick onClick;
    std::int32_t position; // negative: append; else insert at that index
    std::int32_t visible;  // 1 = visible, else hidden
};

// Command 40000: clear every position of one account.
struct VelmoraAdditionClearPosition
{
    const char *accountId; // GBK, NUL-terminated
    std::int32_t reserved;
    std::int32_t priceMode; // 0 or 1; anything else sends nothing
    std::int32_t value;     // passed on to the library's ClearPosition
};

// The command entry. Results are integers except for command 30000, whose result is the
// address of a text, hence the pointer-wide return type. -1 when no host is running.
std::intptr_t velmoraAdditionCommand(std::int32_t command, void *record);

// Releases a text returned by command 30000.
void velmoraAdditionFreeText(char *text);

typedef std::intptr_t (*VelmoraAdditionCommandEntry)(std::int32_t command, void *record);
}

namespace velmora {

enum AdditionCommand : std::int32_t {
    AdditionRegisterHandler = 10000,
    AdditionRegisterExtra = 10001,
    AdditionAddMenuItem = 20000,
    AdditionListActiveAccounts = 30000,
    AdditionUnprovided30001 = 30001,
    AdditionUnprovided30002 = 30002,
    AdditionUnprovided30003 = 30003,
    AdditionUnprovided30004 = 30004,
    AdditionUnprovided30005 = 30005,
    AdditionClearPosition = 40000,
    AdditionUnprovided40001 = 40001,
};

enum AdditionEvent : std::int32_t {
    AdditionEventFreed = 1,        // the host is being freed (shutdown)
    AdditionEventWorkerRound = 40, // once per round of the session worker
};

inline constexpr int kAdditionEventCount = 101; // events 0 to 100
inline constexpr std::uint8_t kAdditionHostKind = 1;
inline constexpr const char *kAdditionHostVersion = "1.7.1";

} // namespace velmora
