#include "resources/Tamble/Tamble.h"

#include "framework/core/CodePage.h"
#include "framework/core/ResourceStrings.h"
#include "resources/Program/ProgramResources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace
{

struct Text
{
    UINT id;
    const char* utf8;
};

// Every text of Tamble's table, kept here in UTF-8 apart from the library's
// own source.
const Text kTexts[] = {
    {40001, "テーマ:"},
    {40002, "作成者:"},
    {40003, "作成日:"},
    {40004, "最終更新日:"},
    {40005, "管理者:"},
    {40006, "会社名:"},
    {40007, "カテゴリ:"},
    {40008, "キーワード:"},
    {40009, "テーマ"},
    {40010, "注記"},
    {40011, "カード"},
    {40012, "Selvark"},
    {40013, "ＭＳ ゴシック"},
    {40014, "第%d段階"},
    {40015, "ＭＳ Ｐゴシック"},
    {40016, "コメント:"},
    {40017, "サイズ:"},
    {40018, "https://tivane.example/"},
    {40070, "欧文"},
    {40071, "デフォルト"},
    {40072, "日本語"},
    {40073, "韓国語"},
    {40074, "韓国語"},
    {40075, "中国語"},
    {40076, "中国語"},
    {40077, "ギリシア"},
    {40078, "トルコ"},
    {40079, "ベトナム"},
    {40080, "ヘブライ"},
    {40081, "アラビア"},
    {40082, "バルト"},
    {40083, "キリル"},
    {40084, "タイ"},
    {40085, "中央ヨーロッパ"},
    {40086, "シンボル"},
    {40087, "Mac"},
    {40088, "OEM"},
    {40089, "不明"},
    {40090, "標準"},
    {40091, "マイ ドキュメント"},
    {40092, "ハイパーリンク"},
    {40093, "ガントチャート"},
    {40096, "ダミー線"},
    {40106, "クリティカルライン"},
    {40107, "クリティカル作業"},
    {40108, "作業工数"},
    {40109, "作業カード"},
    {40112, "テキスト枠"},
    {40113, "図版枠"},
    {40127, "マイ コンピュータ"},
    {40128, "ネットワーク コンピュータ"},
    {40129, "ごみ箱"},
    {40130, "最近使ったファイル"},
    {40131, "デスクトップ"},
    {40132, "Recent"},
    {40133, "マイ ドキュメント"},
    {40134, "Desktop"},
    {40135, "Personal"},
    {40136, "ネットワーク全体"},
    {40137, "お気に入り"},
    {40138, "Favorites"},
    {40139, "3x3連想枠"},
    {40140, "ブリーフケース"},
    {40141, "Vesk枠"},
    {40148, "指定されたファイルが見つかりませんでした。"},
    {40149, "指定されたファイルは、破損しているかサポートされていないバージョンのファイルです。"},
    {40150, "メモリが不足しているため処理を続行することができません。"},
    {40151, "Tivane ファイル:"},
    {40152, "Olvoファイル:"},
    {40153, "Dorv ファイル:"},
    {40154, "テキスト ファイル:"},
    {40158, "関係記号"},
    {40159, "波及する"},
    {40160, "要因テキスト(大)"},
    {40161, "要因テキスト(小)"},
    {40205, "クリティカルダミー線"},
    {40212, "アヒルの子"},
    {40213, "%y/%m/%d"},
    {40214, "午前"},
    {40215, "午後"},
    {40216, "%I:%M"},
    {40217, "%s %s %s"},
    {40218, "このファイルは存在しないか内容が無効なため、プレビューを表示できません。"},
    {40329, "要因線(背骨)"},
    {40330, "要因線(小骨)"},
    {40514, "ガントチャート標準作業"},
    {40515, "ガントチャート クリティカル作業"},
    {40517, "ガントチャート達成率"},
    {40518, "ガントチャート余裕期間"},
    {40519, "ガントチャート接続線"},
    {40520, "ガントチャート マイルストーン"},
    {40521, "マイ ネットワーク"},
    {57344, "Tivane"},
};

CString Cp932(const char* utf8)
{
    bool lossless = false;
    CString s = Utf8ToCp932(utf8, &lossless);
    EXPECT_TRUE(lossless) << utf8;
    return s;
}

TEST(TambleStrings, EveryTextMatchesByteForByte)
{
    for (const Text& t : kTexts)
    {
        const CString want = Cp932(t.utf8);
        EXPECT_EQ(OlvoLoadString(t.id).Str(), want.Str()) << t.id;

        char buffer[256];
        std::memset(buffer, 'x', sizeof buffer);
        const int n = OlvoLoadString(t.id, buffer, sizeof buffer);
        EXPECT_EQ(n, want.GetLength()) << t.id;
        EXPECT_EQ(std::string(buffer), want.Str()) << t.id;
    }
}

TEST(TambleStrings, TableHoldsNothingElse)
{
    std::set<UINT> listed;
    for (const Text& t : kTexts)
        listed.insert(t.id);
    EXPECT_EQ(TambleResources().GetStringTable()->GetCount(), static_cast<int>(listed.size()));
    for (UINT id : {0u, 1u, 128u, 40000u, 40019u, 40069u, 40094u, 40516u, 40522u, 57345u})
    {
        EXPECT_TRUE(OlvoLoadString(id).IsEmpty()) << id;
        char buffer[16] = "unchanged";
        EXPECT_EQ(OlvoLoadString(id, buffer, sizeof buffer), 0) << id;
        EXPECT_STREQ(buffer, "") << id;
    }
}

TEST(TambleStrings, BufferFormCutsToTheBufferWithoutSplittingCharacters)
{
    // "Tivane ファイル:" is 6 + 1 ASCII bytes, then double-byte characters.
    const CString full = Cp932("Tivane ファイル:");
    struct Case
    {
        int size;
        int copied;
    } cases[] = {{1, 0}, {7, 6}, {8, 7}, {9, 7}, {10, 9}, {11, 9}, {100, full.GetLength()}};
    for (const Case& c : cases)
    {
        char buffer[128];
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(OlvoLoadString(40151, buffer, c.size), c.copied) << c.size;
        EXPECT_EQ(buffer[c.copied], '\0') << c.size;
        EXPECT_EQ(std::string(buffer), full.Left(c.copied).Str()) << c.size;
    }
    char untouched = 'x';
    EXPECT_EQ(OlvoLoadString(40151, &untouched, 0), 0);
    EXPECT_EQ(untouched, 'x');
    EXPECT_EQ(OlvoLoadString(40151, nullptr, 10), 0);
}

TEST(TambleStrings, CharacterSetNames)
{
    struct Case
    {
        int charset;
        const char* name;
    } cases[] = {{0, "欧文"},     {1, "デフォルト"}, {2, "シンボル"},         {77, "Mac"},       {128, "日本語"},
                 {129, "韓国語"}, {130, "韓国語"},   {134, "中国語"},         {136, "中国語"},   {161, "ギリシア"},
                 {162, "トルコ"}, {163, "ベトナム"}, {177, "ヘブライ"},       {178, "アラビア"}, {186, "バルト"},
                 {204, "キリル"}, {222, "タイ"},     {238, "中央ヨーロッパ"}, {255, "OEM"},      {3, "不明"},
                 {-1, "不明"},    {76, "不明"},      {256, "不明"},           {0x10080, "不明"}};
    for (const Case& c : cases)
        EXPECT_EQ(GetCharSetString(c.charset).Str(), Cp932(c.name).Str()) << c.charset;
}

TEST(TambleStrings, KeyNameAndDefaultFaces)
{
    EXPECT_EQ(GetRegistryKeyName(), CString("Selvark"));
    EXPECT_EQ(GetDefaultNormalFont().Str(), Cp932("ＭＳ Ｐゴシック").Str());
    EXPECT_EQ(GetDefaultFixedFont().Str(), Cp932("ＭＳ ゴシック").Str());
    // Each call hands out its own copy.
    CString key = GetRegistryKeyName();
    key.MakeLower();
    EXPECT_EQ(GetRegistryKeyName(), CString("Selvark"));
}

TEST(TambleStrings, ProgramChainPutsItsOwnTableBeforeTamble)
{
    RegisterProgramStringTables();
    RegisterProgramStringTables();
    // The program's table has no text yet, so the chain falls back to Tamble's.
    CString s;
    EXPECT_TRUE(s.LoadString(40012));
    EXPECT_EQ(s, CString("Selvark"));
    EXPECT_FALSE(ProgramStringTable().Lookup(40012, s));
    EXPECT_EQ(ProgramResources().GetStringTable(), &ProgramStringTable());
    AfxRemoveResourceTable(&ProgramStringTable());
    AfxRemoveResourceTable(TambleResources().GetStringTable());
}

} // namespace
