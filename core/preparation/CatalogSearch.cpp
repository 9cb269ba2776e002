/*
 * Builds the XML text of a product search request, and reads products back from a parsed answer by
 * following the expected element path through first-child lookups.
 */
#include "CatalogSearch.h"

namespace CatalogSearch {

QString request(const QString &characteristicSetId, const QString &keywords) {
    const QString ns = QStringLiteral("urn:ebay:apis:eBLBaseComponents");
    QDomDocument doc;
    doc.appendChild(
        doc.createProcessingInstruction(QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"utf-8\"")));
    QDomElement root = doc.createElementNS(ns, QStringLiteral("GetProductSearchResultsRequest"));
    doc.appendChild(root);
    // Returns the new child so that nested elements can be added to it. An empty text leaves the
    // element empty, so blank keywords still send an empty QueryKeywords.
    const auto add = [&](QDomElement &parent, const QString &name, const QString &text = {}) {
        // Children take the root's default namespace.
        QDomElement e = doc.createElement(name);
        if (!text.isEmpty()) {
            e.appendChild(doc.createTextNode(text));
        }
        parent.appendChild(e);
        return e;
    };
    add(root, QStringLiteral("ErrorLanguage"), QStringLiteral("en_US"));
    add(root, QStringLiteral("WarningLevel"), QStringLiteral("High"));
    QDomElement search = add(root, QStringLiteral("ProductSearch"));
    QDomElement sets = add(search, QStringLiteral("CharacteristicSetIDs"));
    add(sets, QStringLiteral("ID"), characteristicSetId.trimmed());
    add(search, QStringLiteral("QueryKeywords"), keywords.trimmed());
    // Indent -1 writes the document with no whitespace added between elements.
    return doc.toString(-1);
}

QList<Product> products(const QDomDocument &answer) {
    QList<Product> list;
    // If any element on this path is missing, the result is a null element, so the loop below runs
    // zero times and the list is empty.
    const QDomElement set = answer.documentElement()
                                .firstChildElement(QStringLiteral("ProductSearchResult"))
                                .firstChildElement(QStringLiteral("AttributeSet"));
    for (QDomElement family = set.firstChildElement(QStringLiteral("ProductFamilies")); !family.isNull();
         family = family.nextSiblingElement(QStringLiteral("ProductFamilies"))) {
        const QDomElement member = family.firstChildElement(QStringLiteral("FamilyMembers"));
        const QDomElement reference = member.firstChildElement(QStringLiteral("ProductReferenceID"));
        const QDomElement details = member.firstChildElement(QStringLiteral("DetailsURL"));
        // Only the first FamilyMembers of each family is read. A missing stockPhotoURL attribute
        // is read as an empty text and does not end the list.
        if (member.isNull() || reference.isNull() || details.isNull() ||
            !member.hasAttribute(QStringLiteral("title"))) {
            break;
        }
        list << Product{reference.text().trimmed(), member.attribute(QStringLiteral("stockPhotoURL")),
                        member.attribute(QStringLiteral("title")), details.text().trimmed()};
    }
    return list;
}

} // namespace CatalogSearch
