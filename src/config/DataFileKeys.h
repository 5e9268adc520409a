#pragma once

namespace velmora {

// The two fixed texts of the encrypted data files, kept here and nowhere else.
//
// Both are the same in every installation, so they hide the files' content from a casual
// reader, not from someone holding the program. Changing either makes existing files
// unreadable: the shipped "Server.dat" must be rebuilt with the new key word, and account
// lists written under the fallback machine text are lost.
struct DataFileKeys
{
    // Base key of the server address book "Server.dat": seven lower-case letters.
    static constexpr const char AddressBookKeyWord[] = "korvane";

    // Machine key used when neither a board serial number nor a machine id can be read:
    // eighteen printable characters.
    static constexpr const char FallbackMachineText[] = "q7Vm#R2tK9!xLp4@Wd";
};

static_assert(sizeof(DataFileKeys::AddressBookKeyWord) == 7 + 1);
static_assert(sizeof(DataFileKeys::FallbackMachineText) == 18 + 1);

} // namespace velmora
