#include "framework/core/Object.h"
#include "framework/core/Archive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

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
IMPLEMENT_DYNCREATE(CObjDynamic, CObject)

TEST(RuntimeClass, ObjectIsTheRoot)
{
    const CRuntimeClass* root = RUNTIME_CLASS(CObject);
    EXPECT_STREQ(root->m_lpszClassName, "CObject");
    EXPECT_EQ(root->m_pBaseClass, nullptr);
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
    EXPECT_FALSE(RUNTIME_CLASS(CObjBase)->IsDerivedFrom(nullptr));
}

TEST(RuntimeClass, SerialClassesAreFoundByNameAndCreated)
{
    EXPECT_EQ(CRuntimeClass::FromName("CObjLeaf"), RUNTIME_CLASS(CObjLeaf));
    EXPECT_EQ(CRuntimeClass::FromName("CObjBase"), RUNTIME_CLASS(CObjBase));
    // Only serial classes register.
    EXPECT_EQ(CRuntimeClass::FromName("CObjDynamic"), nullptr);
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
        ar.Close();
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    CObjLeaf* pLeaf = nullptr;
    auto e = CatchException<CArchiveException>([&] { ar >> pLeaf; });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->m_cause, CArchiveException::badClass);
    EXPECT_EQ(pLeaf, nullptr);
}
