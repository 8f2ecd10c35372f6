#include "ui/properties/PropertyPageFactory.h"

#include <array>

namespace
{
// A function-local table, so registrations from other sources' static
// initialisers find it made whatever the order.
std::array<PropertyPageFactory, static_cast<size_t>(PropertyPageKind::Count)>& Factories()
{
    static std::array<PropertyPageFactory, static_cast<size_t>(PropertyPageKind::Count)> table{};
    return table;
}
} // namespace

void RegisterPropertyPage(PropertyPageKind kind, PropertyPageFactory factory)
{
    const auto i = static_cast<size_t>(kind);
    if (i < Factories().size())
        Factories()[i] = factory;
}

PropertyPageFactory FindPropertyPage(PropertyPageKind kind)
{
    const auto i = static_cast<size_t>(kind);
    return i < Factories().size() ? Factories()[i] : nullptr;
}
