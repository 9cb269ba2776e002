/*
 * Tests CatalogSearch against hand-built product search answers and tests its request builder. The
 * helpers nest family members into ProductFamilies and those into a full response, so each case
 * only states which members the families hold. products walks the families in order and keeps each
 * one's first member. The request test parses the built request with namespaces on, to check the
 * root namespace and the trimmed, escaped text.
 */
#include "preparation/CatalogSearch.h"

#include <gtest/gtest.h>

namespace {

// Answers are read as the engine reads them, without namespace processing.
QDomDocument parse(const QString &xml, bool namespaces = false) {
    // A failed parse is flagged, but the empty document is still returned so the calling case goes
    // on.
    QDomDocument doc;
    EXPECT_TRUE(doc.setContent(xml, namespaces)) << xml.toStdString();
    return doc;
}

// A family of the answer: its first member, then a second one that is never read.
QString family(const QString &first) {
    // The second member has id 9 and its own details. Since 9 never shows up in the results, only
    // each family's first member is read.
    return QStringLiteral("<ProductFamilies>%1<FamilyMembers title=\"Second member\"><ProductReferenceID>9"
                          "</ProductReferenceID><DetailsURL>http://x/9</DetailsURL></FamilyMembers></ProductFamilies>")
        .arg(first);
}

// Wraps the families in a successful response envelope with the API namespace declared on the
// root.
QString answer(const QString &families) {
    return QStringLiteral("<GetProductSearchResultsResponse xmlns=\"urn:ebay:apis:eBLBaseComponents\">"
                          "<Ack>Success</Ack><ProductSearchResult><AttributeSet>%1</AttributeSet>"
                          "</ProductSearchResult></GetProductSearchResultsResponse>")
        .arg(families);
}

// Reduces products to their ids so a whole case compares as one list.
QStringList ids(const QList<CatalogSearch::Product> &products) {
    QStringList list;
    for (const CatalogSearch::Product &p : products) {
        list << p.productId;
    }
    return list;
}

TEST(CatalogSearch, EachFamilyGivesItsFirstMemberUntilOneLacksAPart) {
    // The title's entities must come back decoded, and the padded id " 101 " must be read as
    // "101".
    const QString full = QStringLiteral(
        "<FamilyMembers stockPhotoURL=\"http://p/1.jpg\" title=\"Levi's &quot;501&quot; &lt;Original&gt; &amp; Co\">"
        "<ProductReferenceID> 101 </ProductReferenceID><DetailsURL>http://d/101</DetailsURL></FamilyMembers>");
    // Has no stockPhotoURL, yet the member is still taken, with an empty photo link.
    const QString noPhoto = QStringLiteral("<FamilyMembers title=\"Plain\"><ProductReferenceID>102</ProductReferenceID>"
                                           "<DetailsURL>http://d/102</DetailsURL></FamilyMembers>");
    // Has no DetailsURL, so the walk stops at this family.
    const QString noDetails =
        QStringLiteral("<FamilyMembers title=\"Broken\"><ProductReferenceID>103</ProductReferenceID></FamilyMembers>");
    const QString noTitle = QStringLiteral("<FamilyMembers><ProductReferenceID>104</ProductReferenceID>"
                                           "<DetailsURL>http://d/104</DetailsURL></FamilyMembers>");
    struct Case {
        const char *name;
        QString families;
        QStringList ids;
    };
    // NoTitle and NoMembers show the stop applies to the very first family too: nothing comes
    // before it and nothing after it is read.
    const Case cases[] = {
        {"TwoWhole", family(full) + family(noPhoto), {"101", "102"}},
        // A family without details, title or members ends the walk; those after it are not read.
        {"NoDetails", family(full) + family(noDetails) + family(noPhoto), {"101"}},
        {"NoTitle", family(noTitle) + family(full), {}},
        {"NoMembers", QStringLiteral("<ProductFamilies/>") + family(full), {}},
        {"NoFamilies", QString(), {}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ids(CatalogSearch::products(parse(answer(c.families)))), c.ids) << c.name;
    }

    const QList<CatalogSearch::Product> products =
        CatalogSearch::products(parse(answer(family(full) + family(noPhoto))));
    ASSERT_EQ(products.size(), 2);
    // The parser decodes &quot;, &lt; and &amp; in the attribute, so the title holds the plain
    // characters.
    EXPECT_EQ(products[0].title, QStringLiteral("Levi's \"501\" <Original> & Co"));
    EXPECT_EQ(products[0].stockPhotoUrl, QStringLiteral("http://p/1.jpg"));
    EXPECT_EQ(products[0].detailsUrl, QStringLiteral("http://d/101"));
    // The member without a photo gives an empty string, not an error.
    EXPECT_EQ(products[1].stockPhotoUrl, QString());
    // An answer without a result (a refusal) has no products.
    EXPECT_TRUE(CatalogSearch::products(parse(QStringLiteral("<GetProductSearchResultsResponse><Ack>Failure</Ack>"
                                                             "</GetProductSearchResultsResponse>")))
                    .isEmpty());
}

TEST(CatalogSearch, TheRequestCarriesTheSetAndTheKeywordsAsText) {
    // Parsed with namespaces on so that namespaceURI below can read the root's namespace.
    const QDomDocument doc =
        parse(CatalogSearch::request(QStringLiteral(" 2060 "), QStringLiteral(" Levi's <501> & \"red\" ")), true);
    const QDomElement root = doc.documentElement();
    EXPECT_EQ(root.tagName(), QStringLiteral("GetProductSearchResultsRequest"));
    EXPECT_EQ(root.namespaceURI(), QStringLiteral("urn:ebay:apis:eBLBaseComponents"));
    const QDomElement search = root.firstChildElement(QStringLiteral("ProductSearch"));
    // The set id " 2060 " must arrive trimmed inside CharacteristicSetIDs/ID.
    EXPECT_EQ(
        search.firstChildElement(QStringLiteral("CharacteristicSetIDs")).firstChildElement(QStringLiteral("ID")).text(),
        QStringLiteral("2060"));
    // Keywords are trimmed. The <, & and quotes come back as the same text after parsing, so the
    // builder escaped them instead of writing them as markup.
    EXPECT_EQ(search.firstChildElement(QStringLiteral("QueryKeywords")).text(),
              QStringLiteral("Levi's <501> & \"red\""));
    EXPECT_EQ(root.firstChildElement(QStringLiteral("ErrorLanguage")).text(), QStringLiteral("en_US"));
    EXPECT_EQ(root.firstChildElement(QStringLiteral("WarningLevel")).text(), QStringLiteral("High"));
}

} // namespace
