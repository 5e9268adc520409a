#pragma once

#include <cstdint>

namespace velmora {

// Messages posted to the main window. The connection messages carry the numbers of the
// library's kinds; the others are the main window's own. The first parameter of 1155 and 1157
// is the account id; the others have none.
enum MainWindowMessage : std::uint16_t {
    MsgTradeDisconnected = 1155,  // trading connection lost
    MsgTradeReconnected = 1157,   // trading connection back
    MsgMarketDisconnected = 1247, // market data lost
    MsgMarketReconnected = 1248,  // market data back (also after 1025)
    MsgEventNotices = 1250,       // drain the event notice queue
    MsgShowNotice = 1825,         // show the login notice "系统通知"
    MsgTradingPasswordAnswer = 1826,
    MsgFundPasswordAnswer = 1827,
    MsgExchangeStatus = 1828, // refresh the four exchange pictures
    MsgOnline = 1829,         // online again: the offline window goes
};

} // namespace velmora
