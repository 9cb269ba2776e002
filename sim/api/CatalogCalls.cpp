#include "api/CallContext.h"
#include "api/Calls.h"
#include "market/CategoryTree.h"
#include "market/Rng.h"

namespace {

struct CatalogProduct {
    QString referenceId;
    QString title;
};

// The catalogue of a characteristic set: a dozen products of the category's family, the same on
// every run. The first carries the characters that markup must not swallow.
QList<CatalogProduct> catalogue(const CategoryTree &tree, const Category &category, int setId) {
    QStringList brands;
    for (const SpecificRule &rule : tree.specifics(category)) {
        if (rule.name == QLatin1String("Brand")) {
            brands = rule.values;
        }
    }
    brands.removeAll(QStringLiteral("Unbranded"));
    if (brands.isEmpty()) {
        brands << QStringLiteral("Generic");
    }
    static const char *const lines[] = {"Classic", "Pro", "Lite", "Max", "Mini", "Plus"};
    QList<CatalogProduct> products;
    Rng rng(quint64(setId) * 2654435761ULL + quint64(tree.siteId()));
    for (int i = 0; i < 12; ++i) {
        const QString brand = brands[i % brands.size()];
        const QString model = QStringLiteral("%1-%2").arg(QChar(u'A' + rng.range(0, 25))).arg(rng.range(100, 999));
        QString title =
            QStringLiteral("%1 %2 %3 %4").arg(brand, category.name, QString::fromLatin1(lines[i % 6]), model);
        if (i == 0) {
            title = QStringLiteral("%1 \"%2\" <Limited Edition> & Gift Box %3").arg(brand, category.name, model);
        }
        products << CatalogProduct{QString::number(100000000 + rng.next() % 900000000), title};
    }
    return products;
}

} // namespace

namespace Calls {

void getProductSearchResults(CallContext &ctx) {
    const XmlNode *search = ctx.request.child(QStringLiteral("ProductSearch"));
    const QString setText = search ? search->trimmed(QStringLiteral("CharacteristicSetIDs/ID")) : QString();
    const QString keywords = search ? search->trimmed(QStringLiteral("QueryKeywords")) : QString();
    bool numeric = false;
    const int setId = setText.toInt(&numeric);
    const auto tree = CategoryTree::forSite(ctx.siteId, ctx.state.settings.categoryCount);
    const Category *category = nullptr;
    for (const Category &c : tree->categories()) {
        if (numeric && c.attributeSetId == setId) {
            category = &c;
            break;
        }
    }
    if (!category) {
        ctx.invalidTag(QStringLiteral("ProductSearch.CharacteristicSetIDs.ID"));
        return;
    }
    if (keywords.isEmpty()) {
        ctx.invalidTag(QStringLiteral("ProductSearch.QueryKeywords"));
        return;
    }
    const QStringList words = keywords.split(u' ', Qt::SkipEmptyParts);
    QList<CatalogProduct> found;
    for (const CatalogProduct &p : catalogue(*tree, *category, setId)) {
        bool all = true;
        for (const QString &w : words) {
            all = all && p.title.contains(w, Qt::CaseInsensitive);
        }
        if (all) {
            found << p;
        }
    }
    XmlNode &result = ctx.body.add(QStringLiteral("ProductSearchResult"));
    result.add(QStringLiteral("NumProducts"), QString::number(found.size()));
    XmlNode &set = result.add(QStringLiteral("AttributeSet"));
    set.setAttr(QStringLiteral("id"), QString::number(setId));
    for (const CatalogProduct &p : found) {
        const QString photo = ctx.baseUrl + QStringLiteral("/stock/") + p.referenceId + QStringLiteral(".bmp");
        XmlNode &family = set.add(QStringLiteral("ProductFamilies"));
        family.setAttr(QStringLiteral("hasMoreChildren"), QStringLiteral("false"));
        XmlNode &parent = family.add(QStringLiteral("ParentProduct"));
        parent.setAttr(QStringLiteral("title"), p.title);
        parent.setAttr(QStringLiteral("productID"), p.referenceId);
        parent.setAttr(QStringLiteral("stockPhotoURL"), photo);
        XmlNode &member = family.add(QStringLiteral("FamilyMembers"));
        member.setAttr(QStringLiteral("title"), p.title);
        member.setAttr(QStringLiteral("productID"), p.referenceId);
        member.setAttr(QStringLiteral("stockPhotoURL"), photo);
        member.add(QStringLiteral("DetailsURL"), ctx.baseUrl + QStringLiteral("/ctg/") + p.referenceId);
        member.add(QStringLiteral("ProductReferenceID"), p.referenceId);
    }
    result.add(QStringLiteral("ApproximatePages"), QStringLiteral("1"));
    result.addBool(QStringLiteral("HasMore"), false);
}

} // namespace Calls
