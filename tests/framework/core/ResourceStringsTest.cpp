/*
 * Tests string tables keyed by id, first each on its own and then through the chain that
 * CString::LoadString searches. The fixture owns two tables with a common id, so the text found
 * shows which table answered. Tables are registered by address and must be removed from the chain
 * before they are destroyed. The last test adds and removes tables from several threads at once.
 */
#include "framework/core/ResourceStrings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace resource_strings_test
{

namespace
{

// The same id names different texts in the program's table and in Tamble's.
constexpr CStringTableEntry kProgramEntries[] = {
    {100, "program 100"},
    {101, "\x83\x5C\x83\x74\x83\x67"}, // "ソフト"
    {100, "second entry for 100"},
};
constexpr CStringTableEntry kTambleEntries[] = {
    {100, "tamble 100"},
    {200, "tamble 200"},
};

class ResourceStringsTest : public testing::Test
{
protected:
    // Runs even when an ASSERT ends a test early, so the chain does not keep the address of a
    // destroyed member. Removing a table that was not registered does nothing.
    void TearDown() override
    {
        AfxRemoveResourceTable(&m_program);
        AfxRemoveResourceTable(&m_tamble);
    }

    CStringTable m_program{kProgramEntries};
    CStringTable m_tamble{kTambleEntries};
};

TEST_F(ResourceStringsTest, DirectLookupReadsOneTable)
{
    CString s("unchanged");
    // A failed Lookup leaves the string as it was, unlike a failed LoadString, which empties it.
    EXPECT_FALSE(m_tamble.Lookup(101, s));
    EXPECT_EQ(s.Str(), "unchanged");
    ASSERT_TRUE(m_tamble.Lookup(100, s));
    EXPECT_EQ(s.Str(), "tamble 100");
    ASSERT_TRUE(m_program.Lookup(100, s));
    EXPECT_EQ(s.Str(), "program 100"); // the first of two entries wins
    ASSERT_TRUE(m_program.Lookup(101, s));
    EXPECT_EQ(s.Str(), "\x83\x5C\x83\x74\x83\x67");
    // The count is of distinct ids: three entries, two of them for 100, give 2.
    EXPECT_EQ(m_program.GetCount(), 2);
}

TEST_F(ResourceStringsTest, LoadStringSearchesTheChainInRegistrationOrder)
{
    CString s("stale");
    EXPECT_FALSE(s.LoadString(100));
    EXPECT_TRUE(s.IsEmpty());

    AfxAddResourceTable(&m_program);
    AfxAddResourceTable(&m_tamble);
    // Id 100 is in both tables and comes from the one added first; 200 is reached only by going on
    // to the second.
    struct Case
    {
        UINT id;
        bool found;
        const char* text;
    } cases[] = {{100, true, "program 100"},
                 {200, true, "tamble 200"},
                 {101, true, "\x83\x5C\x83\x74\x83\x67"},
                 {300, false, ""}};
    for (const Case& c : cases)
    {
        CString t("stale");
        EXPECT_EQ(t.LoadString(c.id), c.found) << c.id;
        EXPECT_EQ(t.Str(), c.text) << c.id;
    }

    // Adding a table again does not move it behind the others.
    AfxAddResourceTable(&m_program);
    ASSERT_TRUE(s.LoadString(100));
    EXPECT_EQ(s.Str(), "program 100");

    AfxRemoveResourceTable(&m_program);
    ASSERT_TRUE(s.LoadString(100));
    // With the first table gone, the same id falls through to the other one.
    EXPECT_EQ(s.Str(), "tamble 100");
    EXPECT_FALSE(s.LoadString(101));

    AfxRemoveResourceTable(&m_tamble);
    AfxRemoveResourceTable(&m_tamble); // removing twice is harmless
    // A null table is ignored, and the chain is empty again by now.
    AfxAddResourceTable(nullptr);
    EXPECT_FALSE(s.LoadString(200));
}

TEST_F(ResourceStringsTest, RegistrationAndLookupFromSeveralThreads)
{
    AfxAddResourceTable(&m_program);
    // Threads count mismatches here, and the main thread checks the total once after joining them.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([&, t] {
            // Each thread uses an id of its own, 1000 to 1003, so only its own table can answer
            // for it.
            const CStringTableEntry entries[] = {{static_cast<UINT>(1000 + t), "thread"}};
            const CStringTable own(entries);
            for (int i = 0; i < 500; ++i)
            {
                AfxAddResourceTable(&own);
                CString s;
                if (!s.LoadString(1000 + t) || s.Str() != "thread")
                    ++wrong;
                // The shared table stays registered throughout, so this lookup must succeed while
                // other threads change the chain.
                if (!s.LoadString(100) || s.Str() != "program 100")
                    ++wrong;
                // Removed in each pass, so the chain no longer refers to the table when the
                // thread's locals are destroyed.
                AfxRemoveResourceTable(&own);
            }
        });
    }
    for (std::thread& th : threads)
        th.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace

} // namespace resource_strings_test
