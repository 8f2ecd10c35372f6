/*
 * Turns the credits text, held as a UTF-8 literal, into code page 932 with CR LF line ends and
 * stores it in a resource module as text data.
 */
#include "resources/Program/ProgramCredits.h"

#include "framework/core/CodePage.h"
#include "resources/Program/ShellDialogs.h"

namespace
{

// One line per library the program links or loads, as the build uses them.
constexpr char kCredits[] = R"(Tivane
アイデアを整理し、仕事の計画に結ぶためのツール

このプログラムは次のライブラリを使用しています。

Qt 6 (Core, Gui, Widgets, PrintSupport, DBus, Network)
    GNU Lesser General Public License version 3
FreeType
    FreeType License (FTL)
Fontconfig
    MIT License
libpng
    PNG Reference Library License version 2
zlib
    zlib License
libjpeg-turbo
    Independent JPEG Group License, BSD 3-Clause License
GD Graphics Library (libgd)
    GD License
libzip
    BSD 3-Clause License
libgsf
    GNU Lesser General Public License version 2.1
GNU C Library (iconv)
    GNU Lesser General Public License version 2.1 or later
)";

} // namespace

void AddProgramCredits(CResourceModule& module)
{
    std::string text;
    for (const char* p = kCredits; *p != '\0'; ++p)
    {
        // The literal's lines end in a bare LF, so each gets a CR before it. An LF byte never
        // occurs inside a UTF-8 multibyte character, so going byte by byte splits none.
        if (*p == '\n')
            text += '\r';
        text += *p;
    }
    module.AddData("TEXT_FILE", MAKEINTRESOURCE(IDR_CREDITS_TEXT), Utf8ToCp932(text).GetString());
}
