/*
 * Names the tags that open a message, as views of string literals, so they cost no allocation and
 * last for the whole run. Each is exactly five characters, matching Wire::TagLength, and
 * Wire::buildMessage writes one ahead of the payload.
 */
#pragma once

#include <QStringView>

// The five-character tags of the game protocol.
namespace Tag {
// Its payload comes from Requests::login, the one multi-value payload without a closing separator.
inline constexpr QStringView Con = u"[con]";
inline constexpr QStringView Dis = u"[dis]";
inline constexpr QStringView Ctc = u"[ctc]";
inline constexpr QStringView Jon = u"[jon]";
inline constexpr QStringView Att = u"[att]";
inline constexpr QStringView Aly = u"[aly]";
inline constexpr QStringView Bre = u"[bre]";
inline constexpr QStringView Upg = u"[upg]";
inline constexpr QStringView Inf = u"[inf]";
inline constexpr QStringView Nws = u"[nws]";
inline constexpr QStringView Tif = u"[tif]";
inline constexpr QStringView Ttm = u"[ttm]";
inline constexpr QStringView Tjo = u"[tjo]";
inline constexpr QStringView Tdb = u"[tdb]";
inline constexpr QStringView Tkp = u"[tkp]";
inline constexpr QStringView Tcr = u"[tcr]";
inline constexpr QStringView Tst = u"[tst]";
inline constexpr QStringView Ted = u"[ted]";
// Server to client only.
inline constexpr QStringView Log = u"[log]";
inline constexpr QStringView Cap = u"[cap]";
inline constexpr QStringView Msg = u"[msg]";
inline constexpr QStringView Onl = u"[onl]";
inline constexpr QStringView Tim = u"[tim]";
inline constexpr QStringView End = u"[end]";
// Carries a sound code, which Rules::soundOfCode checks and Rules::soundFile maps to a file name.
inline constexpr QStringView Sou = u"[sou]";
inline constexpr QStringView Clr = u"[clr]";
inline constexpr QStringView Clt = u"[clt]";
inline constexpr QStringView Poi = u"[poi]";
inline constexpr QStringView Tdd = u"[tdd]";
} // namespace Tag
