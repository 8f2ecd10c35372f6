// Fonts stay realised after their last user, yet a face added since is taken
// when the same font is asked for again.
#include "framework/gdi/RealFont.h"
#include "tests/support/TextTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

// This file's own names, apart from those of the files built with it.
namespace real_font_kept_test
{

TEST(RealFontKept, AFaceAddedLaterIsTakenByTheSameFont)
{
    LOGFONT lf{};
    lf.lfHeight = -16;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    std::strcpy(lf.lfFaceName, "TivaneTest");
    std::shared_ptr<const CRealFont> before = CRealFont::Get(lf);
    if (before->FaceFamily() == "TivaneTest")
        GTEST_SKIP() << "the face was added before this test";
    before.reset();
    ASSERT_STREQ(TestFontFace(), "TivaneTest");
    EXPECT_EQ(CRealFont::Get(lf)->FaceFamily(), "TivaneTest");
}

} // namespace real_font_kept_test
