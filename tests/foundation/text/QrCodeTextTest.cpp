/*
 * Checks the text that MakeQrCodeText builds from lines of input, for combinations of carrier and
 * entry type. The carrier picks the format (plain, tagged, line or mixed) and the entry type
 * decides which field an input line fills by its position. Unknown carriers give an empty text.
 */
#include "foundation/text/QrCodeText.h"

#include <gtest/gtest.h>

#include <string>

// This file's own names, apart from those of the files built with it.
namespace qr_code_text_test
{

TEST(MakeQrCodeText, BuildsEachCarrierFormat)
{
    // An empty line leaves out its field but still holds its place: in "n\n\nt1" the third line
    // stays a telephone number. Lines are split at LF alone, so a CR before it remains in the
    // field. Surplus lines are dropped, except in a mail, where everything from the third line on
    // is the body.
    const struct
    {
        const char* text;
        int carrier;
        int entry;
        const char* expected;
    } cases[] = {
        // Plain text, whatever the entry type.
        {"a\nb", 0, 1, "a\nb"},
        {"a\nb", 0, 7, "a\nb"},
        // Tagged format.
        {"Yamada Taro\nyamada taro\n03-1234-5678", 1, 0, "MECARD:N:Yamada Taro;SOUND:yamada taro;TEL:03-1234-5678;;"},
        {"n\nr\nt1\nt2\ne1\ne2\nnote\nignored", 1, 0, "MECARD:N:n;SOUND:r;TEL:t1;TEL:t2;EMAIL:e1;EMAIL:e2;NOTE:note;;"},
        {"n\n\nt1", 1, 0, "MECARD:N:n;TEL:t1;;"},
        {"\n\n\n", 1, 0, "MECARD:;"},
        {"", 1, 0, "MECARD:;"},
        {"a@b.jp\nHello\nline 1\nline 2", 1, 1, "MATMSG:TO:a@b.jp;SUB:Hello;BODY:line 1\r\nline 2;;"},
        {"a@b.jp\nHello", 1, 1, "MATMSG:TO:a@b.jp;SUB:Hello;;"},
        {"a@b.jp\nHello\n\nline 2", 1, 1, "MATMSG:TO:a@b.jp;SUB:Hello;BODY:\r\nline 2;;"},
        {"a@b.jp\nHello\n", 1, 1, "MATMSG:TO:a@b.jp;SUB:Hello;;"},
        {"Home\nhttp://example.jp/\nignored", 1, 2, "MEBKM:TITLE:Home;URL:http://example.jp/;;"},
        {"a;b:c\nu", 1, 2, "MEBKM:TITLE:a;b:c;URL:u;;"},
        {"Home\r\nhttp://x", 1, 2, "MEBKM:TITLE:Home\r;URL:http://x;;"},
        {"x\ny", 1, 3, ";"},
        // Line format: the memo leads an address book.
        {"a\nb\nc", 2, 0, "MEMORY:\r\nNAME1:a\r\nNAME2:b\r\nTEL1:c\r\n"},
        {"a\n\nc\nd\ne\nf\nmemo\nignored", 2, 0,
         "MEMORY:memo\r\nNAME1:a\r\nTEL1:c\r\nTEL2:d\r\nMAIL1:e\r\nMAIL2:f\r\n"},
        {"", 2, 0, "MEMORY:\r\n"},
        {"a@b\nsub\nl1\nl2\nl3", 2, 1, "MAILTO:a@b\r\nSUBJECT:sub\r\nBODY:l1\r\n\r\nl2\r\nl3"},
        {"a@b\nsub", 2, 1, "MAILTO:a@b\r\nSUBJECT:sub\r\n"},
        {"Home\nhttp://x", 2, 2, "Home\r\nhttp://x\r\n"},
        {"Home\nhttp://x", 3, 2, "Home\r\nhttp://x\r\n"},
        {"x\ny", 2, 3, ""},
        // Mixed: the line format, CR LF, the tagged format.
        {"Home\nhttp://x", 4, 2, "Home\r\nhttp://x\r\n\r\nMEBKM:TITLE:Home;URL:http://x;;"},
        {"Home\nhttp://x", 5, 2, ""},
        {"Home\nhttp://x", -1, 2, ""},
    };
    // Several rows share one input text, so the message names the carrier and entry as well.
    for (const auto& c : cases)
        EXPECT_EQ(std::string(MakeQrCodeText(c.text, c.carrier, c.entry)), c.expected)
            << "carrier " << c.carrier << ", entry " << c.entry << ": " << c.text;
}

TEST(MakeQrCodeText, TreatsNoTextAsEmpty)
{
    // A null pointer gives what "" gives, so the tagged format still writes its frame.
    EXPECT_EQ(std::string(MakeQrCodeText(nullptr, 0, 0)), "");
    EXPECT_EQ(std::string(MakeQrCodeText(nullptr, 1, 0)), "MECARD:;");
}

} // namespace qr_code_text_test
