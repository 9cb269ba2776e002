/*
 * Renders both item editors filled with a realistic record and saves screenshots of several
 * states. One prepared insert builds the record for either table. Its pictures are two JPEG files
 * drawn locally and one remote address. Each editor loads its record by LocalNo and is shot: the
 * draft on open, after switching to fixed price, and on its third tab, and the live editor on
 * open. The test ends by checking that loading raised no message.
 */
#include "TestHome.h"
#include "WindowShot.h"

#include "listing/TfrmEBayItemEdit.h"
#include "listing/TfrmTempItemEdit.h"

#include <QComboBox>
#include <QLinearGradient>
#include <QPainter>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A product photo stand-in: a gradient with a label, saved as a local JPEG.
QString photo(const TestHome &home, const QString &name, QColor colour) {
    // 400×300 pixels, shaded from a lighter tone at the top left to the given colour at the bottom
    // right, with the name written in white at the centre.
    QImage image(400, 300, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 400, 300);
    gradient.setColorAt(0, colour.lighter(160));
    gradient.setColorAt(1, colour);
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::white);
    painter.setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 40));
    painter.drawText(image.rect(), Qt::AlignCenter, name);
    // The painter is ended before saving so all drawing is in the image.
    painter.end();
    const QString file = home.path(name + QStringLiteral(".jpg"));
    image.save(file, "JPG");
    return file;
}

TEST(Screenshots, ItemEditorsItemPages) {
    TestHome home;
    auto ctx = home.openContext();
    ASSERT_TRUE(ctx);
    // The editors run in the Admin session with the US site.
    ctx->Session.UserName = QStringLiteral("Admin");
    ctx->Session.site = QStringLiteral("US");
    QSqlQuery q(ctx->dm().database());
    const auto insert = [&](const QString &table, const QString &extraColumns, const QVariantList &extra) {
        // 21 fixed columns and 21 placeholders; extraColumns brings its own leading comma, and one
        // ",?" is added per extra value. For example, the live call passes two columns and two
        // values, giving ",?,?".
        q.prepare(QStringLiteral("insert into %1(Title,SKU,Site,Currency99,Country,Location,PrimaryCategory_CategoryID,"
                                 "ListingType,StartPrice,ReservePrice,BuyItNowPrice,Quantity,Shipping_ID,"
                                 "ReturnPolicy_ID,DispatchTimeMax,ListingDuration,ConditionID,"
                                 "PictureDetails_PictureURL,PictureDetails_PictureURL1,PictureDetails_PictureURL2,"
                                 "Description%2) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?%3)")
                      .arg(table, extraColumns, QString(",?").repeated(extra.size())));
        // The order must match the column list above, since the values are bound by position.
        const QVariantList values{QStringLiteral("LED Desk Lamp 台灯 USB Rechargeable 'Warm' & Bright"),
                                  QStringLiteral("LAMP-001"),
                                  QStringLiteral("UK"),
                                  QStringLiteral("GBP"),
                                  QStringLiteral("CN"),
                                  QStringLiteral("深圳"),
                                  QStringLiteral("11483"),
                                  QStringLiteral("Chinese"),
                                  QStringLiteral("9.99"),
                                  QStringLiteral("15.00"),
                                  QStringLiteral("24.99"),
                                  QStringLiteral("1"),
                                  1,
                                  1,
                                  QStringLiteral("3"),
                                  QStringLiteral("Days_7"),
                                  QStringLiteral("1000"),
                                  photo(home, QStringLiteral("台灯"), QColor(0x33, 0x66, 0x99)),
                                  photo(home, QStringLiteral("USB"), QColor(0x99, 0x55, 0x22)),
                                  QStringLiteral("https://i.example.invalid/lamp-3.jpg"),
                                  QStringLiteral("<h2>LED Desk Lamp</h2><p>Fast shipping &amp; easy returns.</p>")};
        // The fixed values are bound first, then the extras, the same order as the column list.
        for (const QVariant &v : values + extra) {
            q.addBindValue(v);
        }
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        // The new row's id, which LoadItem takes as its LocalNo.
        return q.lastInsertId().toLongLong();
    };

    RecordingPrompter prompter;
    TfrmTempItemEdit draft(*ctx, prompter);
    ASSERT_TRUE(draft.LoadItem(insert(QStringLiteral("sor_tab_temp_items"), {}, {})));
    draft.show();
    shoot(draft, QStringLiteral("item-editor-draft.png"));
    // Typing the fixed-price type hides the reserve and Buy It Now boxes, which is what this shot
    // shows.
    draft.findChild<QComboBox *>(QStringLiteral("ListingType"))->setEditText(QStringLiteral("FixedPriceItem"));
    shoot(draft, QStringLiteral("item-editor-draft-fixed-price.png"));
    // Switches to the third tab, the one saved as the description shot.
    draft.findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentIndex(2);
    shoot(draft, QStringLiteral("item-editor-draft-description.png"));

    TfrmEBayItemEdit live(*ctx, prompter);
    ASSERT_TRUE(live.LoadItem(insert(QStringLiteral("sor_tab_items"),
                                     QStringLiteral(",account_name,Storefront_StoreCategoryID"),
                                     {QStringLiteral("东方小铺"), QStringLiteral("3")})));
    live.show();
    shoot(live, QStringLiteral("item-editor-live.png"));
    EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.messages.join(u'\n').toStdString();
}

} // namespace
