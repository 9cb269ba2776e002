#include "support/Scenario.h"

#include <QImage>

namespace {

class CatalogTest : public SimTest {
protected:
    // The characteristic set of a category, as GetCategory2CS maps it.
    QString setOf(const QString &categoryId) const {
        const Answer a = call("GetCategory2CS", QStringLiteral("<DetailLevel>ReturnAll</DetailLevel><CategoryID>%1"
                                                               "</CategoryID>")
                                                    .arg(categoryId));
        return a.at("/*/MappedCategoryArray/Category/CharacteristicsSets/AttributeSetID");
    }
    Answer search(const QString &set, const QString &keywords) const {
        return call(
            "GetProductSearchResults",
            QStringLiteral("<ErrorLanguage>en_US</ErrorLanguage><WarningLevel>High</WarningLevel><ProductSearch>"
                           "<CharacteristicSetIDs><ID>%1</ID></CharacteristicSetIDs><QueryKeywords>%2"
                           "</QueryKeywords></ProductSearch>")
                .arg(set, keywords));
    }
};

TEST_F(CatalogTest, TheWellKnownLeavesHaveACharacteristicSet) {
    for (const char *leaf : {"11483", "38252", "9355", "1044"}) {
        EXPECT_FALSE(setOf(QLatin1String(leaf)).isEmpty()) << leaf;
    }
}

TEST_F(CatalogTest, ASearchAnswersFamiliesWhoseFirstMemberCarriesPhotoTitleReferenceAndDetails) {
    const QString set = setOf("11483");
    const Answer a = search(set, "Levi's");
    ASSERT_EQ(a.ack(), "Success") << a.describe().toStdString();
    const int families = a.count("/*/ProductSearchResult/AttributeSet/ProductFamilies");
    ASSERT_GT(families, 0);
    EXPECT_EQ(a.at("/*/ProductSearchResult/NumProducts").toInt(), families);
    const QDomElement first = a.doc.documentElement()
                                  .firstChildElement("ProductSearchResult")
                                  .firstChildElement("AttributeSet")
                                  .firstChildElement("ProductFamilies")
                                  .firstChildElement("FamilyMembers");
    // Markup characters in titles arrive as text.
    EXPECT_EQ(first.attribute("title").left(27), QStringLiteral("Levi's \"Jeans\" <Limited Edi"));
    EXPECT_TRUE(first.attribute("title").contains(" & Gift Box "));
    const QString reference = first.firstChildElement("ProductReferenceID").text();
    EXPECT_FALSE(reference.isEmpty());
    EXPECT_EQ(first.firstChildElement("DetailsURL").text(), sim.url() + "/ctg/" + reference);
    EXPECT_EQ(first.attribute("stockPhotoURL"), sim.url() + "/stock/" + reference + ".bmp");

    const CurlResult photo = curlGet(first.attribute("stockPhotoURL"));
    ASSERT_EQ(photo.status, 200);
    EXPECT_EQ(QImage::fromData(photo.body).size(), QSize(64, 64));
    const CurlResult details = curlGet(first.firstChildElement("DetailsURL").text());
    EXPECT_EQ(details.status, 200);
    EXPECT_TRUE(details.body.contains(reference.toUtf8()));

    // Every keyword must be in the title; none matching answers no family.
    const Answer narrow = search(set, "levi's gift");
    EXPECT_EQ(narrow.count("/*/ProductSearchResult/AttributeSet/ProductFamilies"), 1);
    const Answer none = search(set, "teapot");
    EXPECT_EQ(none.ack(), "Success");
    EXPECT_EQ(none.count("/*/ProductSearchResult/AttributeSet/ProductFamilies"), 0);
}

TEST_F(CatalogTest, AnUnknownCharacteristicSetOrNoKeywordsAreRefused) {
    struct Case {
        QString set;
        QString keywords;
        QString tag;
    };
    const Case cases[] = {
        {"999999", "Levi's", "ProductSearch.CharacteristicSetIDs.ID"},
        {"abc", "Levi's", "ProductSearch.CharacteristicSetIDs.ID"},
        {setOf("11483"), "", "ProductSearch.QueryKeywords"},
    };
    for (const Case &c : cases) {
        const Answer a = search(c.set, c.keywords);
        EXPECT_EQ(a.ack(), "Failure") << c.set.toStdString();
        EXPECT_EQ(a.errorCode(), "37") << c.set.toStdString();
        EXPECT_TRUE(a.at("/*/Errors/LongMessage").contains(c.tag)) << a.describe().toStdString();
    }
}

} // namespace
