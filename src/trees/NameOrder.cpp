#include "trees/NameOrder.h"

#include <algorithm>
#include <memory>

namespace norvo {

namespace {

bool builtInLess(std::string_view a, std::string_view b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return FoldAsciiCase(x) < FoldAsciiCase(y);
    });
}

std::shared_ptr<const NameCollation>& current()
{
    static std::shared_ptr<const NameCollation> collation;
    return collation;
}

} // namespace

void SetNameCollation(NameCollation collation)
{
    current() = collation ? std::make_shared<const NameCollation>(std::move(collation)) : nullptr;
}

bool NameLess(std::string_view a, std::string_view b)
{
    const std::shared_ptr<const NameCollation>& collation = current();
    if (!collation)
        return builtInLess(a, b);
    const int order = (*collation)(a, b);
    // Texts the collation holds equal (case or accents only) keep a stable order of their own.
    return order != 0 ? order < 0 : builtInLess(a, b);
}

} // namespace norvo
