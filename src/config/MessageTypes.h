#pragma once

namespace velmora {

class IniFile;

// The notice settings of section "BaseConfig" of "BaseConfig.ini", loaded and saved as their
// own step ("message types").
struct MessageTypes
{
    static constexpr const char *Section = "BaseConfig";

    // Notice for a trade, an accepted order, a cancel: 0 none, 1 notice window, 2 sound.
    enum Tips { TipsNone = 0, TipsWindow = 1, TipsSound = 2 };
    int tipsTypeTrade = TipsNone;
    int tipsTypeOrder = TipsNone;
    int tipsTypeCancel = TipsNone;
    // Message type settings of the same three events; kept and written back.
    int tradeMsgType = 0;
    int orderMsgType = 0;
    int cancelMsgType = 0;

    void load(const IniFile &ini);
    void save(IniFile &ini) const;

    bool operator==(const MessageTypes &) const = default;
};

} // namespace velmora
