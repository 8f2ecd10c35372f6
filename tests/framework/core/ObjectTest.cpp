/*
 * Exercises run-time class information, typed loading from an archive, and the deletion of object
 * lists whose members may own one another. Three small classes give a serial base, a serial class
 * derived from it and a class that can only be created dynamically. The deletion test uses an
 * owner class that logs its destructor, so the order and number of deletions can be read from the
 * log.
 */
#include "framework/core/Object.h"
#include "framework/core/Archive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace object_test
{

class CObjBase : public CObject
{
    DECLARE_SERIAL(CObjBase)
};
IMPLEMENT_SERIAL(CObjBase, CObject, 3)

class CObjLeaf : public CObjBase
{
    DECLARE_SERIAL(CObjLeaf)
};
IMPLEMENT_SERIAL(CObjLeaf, CObjBase, 3)

class CObjDynamic : public CObject
{
    DECLARE_DYNCREATE(CObjDynamic)
};
// Creatable through its runtime class like the serial classes, but neither found by name nor
// serializable.
IMPLEMENT_DYNCREATE(CObjDynamic, CObject)

TEST(RuntimeClass, ObjectIsTheRoot)
{
    const CRuntimeClass* root = RUNTIME_CLASS(CObject);
    EXPECT_STREQ(root->m_lpszClassName, "CObject");
    EXPECT_EQ(root->m_pBaseClass, nullptr);
    // The root has no object to create, so callers must be ready for null.
    EXPECT_EQ(root->CreateObject(), nullptr);
}

TEST(RuntimeClass, DerivationAndKind)
{
    CObjLeaf leaf;
    CObjBase base;
    EXPECT_TRUE(leaf.IsKindOf(RUNTIME_CLASS(CObjLeaf)));
    EXPECT_TRUE(leaf.IsKindOf(RUNTIME_CLASS(CObjBase)));
    EXPECT_TRUE(leaf.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(base.IsKindOf(RUNTIME_CLASS(CObjLeaf)));
    EXPECT_FALSE(leaf.IsKindOf(RUNTIME_CLASS(CObjDynamic)));
    EXPECT_TRUE(RUNTIME_CLASS(CObjLeaf)->IsDerivedFrom(RUNTIME_CLASS(CObjBase)));
    // A null class is answered with false, even though the root's own base pointer is null.
    EXPECT_FALSE(RUNTIME_CLASS(CObjBase)->IsDerivedFrom(nullptr));
}

TEST(RuntimeClass, SerialClassesAreFoundByNameAndCreated)
{
    EXPECT_EQ(CRuntimeClass::FromName("CObjLeaf"), RUNTIME_CLASS(CObjLeaf));
    EXPECT_EQ(CRuntimeClass::FromName("CObjBase"), RUNTIME_CLASS(CObjBase));
    // Only serial classes register.
    EXPECT_EQ(CRuntimeClass::FromName("CObjDynamic"), nullptr);
    // The lookup is case-sensitive, and a null name finds nothing.
    EXPECT_EQ(CRuntimeClass::FromName("cobjleaf"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName(nullptr), nullptr);

    std::unique_ptr<CObject> p(RUNTIME_CLASS(CObjLeaf)->CreateObject());
    ASSERT_TRUE(p);
    EXPECT_EQ(p->GetRuntimeClass(), RUNTIME_CLASS(CObjLeaf));
    EXPECT_TRUE(p->IsSerializable());

    std::unique_ptr<CObject> d(RUNTIME_CLASS(CObjDynamic)->CreateObject());
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->IsSerializable());
    EXPECT_EQ(RUNTIME_CLASS(CObjLeaf)->m_wSchema, 3u);
}

TEST(RuntimeClass, TypedExtractionChecksTheClass)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        CObjBase base;
        ar << &base;
        // The storing archive is closed before the file is rewound, so that the object is wholly
        // in the file when loading starts.
        ar.Close();
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    CObjLeaf* pLeaf = nullptr;
    // The stored object is a CObjBase, which is not a CObjLeaf, so extraction must throw and leave
    // the pointer null.
    auto e = CatchException<CArchiveException>([&] { ar >> pLeaf; });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->m_cause, CArchiveException::badClass);
    EXPECT_EQ(pLeaf, nullptr);
}

// Logs its deletion and deletes the objects it owns, directly or through a
// call of its own to DeleteObjectsOnce.
class CObjOwner : public CObject
{
public:
    CObjOwner(std::vector<int>& log, int id) : m_log(log), m_id(id) {}
    ~CObjOwner() override
    {
        m_log.push_back(m_id);
        // Both routes delete the same objects; the group route makes a nested DeleteObjectsOnce
        // call while an outer one is still running.
        if (m_bFreeAsGroup)
            DeleteObjectsOnce(m_owned);
        else
            for (CObject* p : m_owned)
                delete p;
    }
    // A reference, so the log must outlive the owners that write to it in their destructors.
    std::vector<int>& m_log;
    int m_id;
    std::vector<CObject*> m_owned;
    bool m_bFreeAsGroup = false;
};

TEST(DeleteObjectsOnce, PassesOverWhatOwnersDeleted)
{
    std::vector<int> log;
    auto* a = new CObjOwner(log, 1);
    auto* b = new CObjOwner(log, 2);
    auto* c = new CObjOwner(log, 3);
    auto* d = new CObjOwner(log, 4);
    auto* e = new CObjOwner(log, 5);
    a->m_owned = {b};
    c->m_owned = {d};
    c->m_bFreeAsGroup = true;
    // b and d come after their owners, e twice.
    DeleteObjectsOnce({a, b, nullptr, c, d, e, e});
    // Deleting a logs 1 and then 2 for b; c logs 3 and its nested call logs 4 for d; e logs 5
    // once. The outer call must learn of deletions made in both ways.
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3, 4, 5}));
}

} // namespace object_test
