/*
 * Tests `agdUtf8`: `of` and `append` encode a wxString as UTF-8, with lone surrogates and values
 * outside the code space becoming U+FFFD, and `appendCodePoint` does the same for a single value.
 * `kept` and `fromKept` round-trip any wchar_t values, including those UTF-8 cannot carry.
 */
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Utf8, WhatUtf8CannotCarryBecomesTheReplacementCharacter)
{
    const std::string fffd = "\xef\xbf\xbd";
    std::wstring lone = L"a";
    lone += (wchar_t)0xD800;
    lone += L"b";
    std::wstring low = L"";
    low += (wchar_t)0xDFFF;
    const struct {
        std::wstring text;
        std::string bytes;
    } cases[] = {
        {L"", ""},
        {L"Stra\u00dfe \u20ac", "Stra\xc3\x9f" "e \xe2\x82\xac"},
        {std::wstring(L"a\0b", 3), std::string("a\0b", 3)},
        {L"\u07ff\u0800\uffff", "\xdf\xbf\xe0\xa0\x80\xef\xbf\xbf"},
        {L"\U0010FFFF", "\xf4\x8f\xbf\xbf"},
        {lone, "a" + fffd + "b"},
        {low, fffd},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(agdUtf8::of(wxString(c.text)), c.bytes);
        std::string out = "x";
        agdUtf8::append(out, wxString(c.text));
        EXPECT_EQ(out, "x" + c.bytes);
    }
    for (uint32_t cp : {0xD800u, 0xDFFFu, 0x110000u, 0xFFFFFFFFu}) {
        std::string out;
        agdUtf8::appendCodePoint(out, cp);
        EXPECT_EQ(out, fffd) << cp;
    }
    std::string out;
    agdUtf8::appendCodePoint(out, 0x1F600);
    EXPECT_EQ(out, "\xf0\x9f\x98\x80");
}

TEST(Utf8, KeptFormGivesBackEveryCharacterValue)
{
    std::wstring odd = L"x";
    odd += (wchar_t)0xD800;
    odd += (wchar_t)0;
    odd += L"\u00df\u20ac";
    // Values beyond U+10FFFF, up to 0xFFFFFFFF, fit only in a 4-byte wchar_t; with a 2-byte
    // wchar_t only the first part is tested.
    if (sizeof(wchar_t) == 4)
        for (uint32_t v : {0x1F600u, 0x10FFFFu, 0x110000u, 0x3FFFFFFu, 0x4000000u, 0x7FFFFFFFu,
                           0x80000000u, 0xFFFFFFFFu})
            odd += (wchar_t)v;
    // The 70000-character string is longer than a 16-bit length can hold.
    for (const wxString& t : {wxString(), wxString(odd), wxString(std::wstring(70000, L'\u00e4'))}) {
        const std::string k = agdUtf8::kept(t);
        EXPECT_EQ(agdUtf8::fromKept(k.data(), k.size()), t);
    }
    // Valid text of the Basic Multilingual Plane is kept as its UTF-8.
    const wxString plain(L"M\u00fcller; \u20ac");
    EXPECT_EQ(agdUtf8::kept(plain), agdUtf8::of(plain));
}

} // namespace
