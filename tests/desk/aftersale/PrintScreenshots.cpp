/*
 * Renders the print window and the first page of two layouts and of the label to PNG files for
 * viewing. Beyond the files existing, it checks no content. One order is inserted straight into
 * the transactions table and a ship-from address is written to Eub.ini, so the window and the
 * layouts have data to show. The window shot needs no external tool; the layout pictures need
 * pdftoppm and are skipped without it.
 */
#include "TestHome.h"
#include "WindowShot.h"

#include "aftersale/OrderDocument.h"
#include "aftersale/TfrmPrintExportData.h"
#include "print/PrintLayout.h"

#include <QDir>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// The print window, and the first page of a packing slip and of a label as pictures to look at.
TEST(PrintScreenshots, ThePrintWindowASlipAndALabel) {
    TestHome home;
    std::unique_ptr<AppContext> ctx = home.openContext();
    ASSERT_TRUE(ctx);
    RecordingPrompter prompter;
    QSqlQuery q(ctx->dm().database());
    // The name has a diaeresis and an apostrophe doubled for SQL, and the title and account name
    // hold CJK text, so the pictures show non-ASCII text.
    ASSERT_TRUE(q.exec(QStringLiteral(
        "insert into sor_tab_GetSellerTransactions(LocalNo,ItemID,TransactionID,UserID,Name1,Street1,Street2,CityName,"
        "StateOrProvince,PostalCode,Country,Phone,Email,Title,SKU,TransactionPrice,QuantityPurchased,LotSize,"
        "salesrecordnum,ShipmentTrackingNumber,account_name,OrderID,BuyerCheckoutMessage) values"
        "(21,'110001','T1','zoe_ohara','Zoë O''Hara','12 Elm Street','Apt 4','Austin','TX','73301','United States',"
        "'+1 512 555 0100','zoe@example.com','Silk Scarf 丝巾 Women Floral 90x90','SC-090','19.90','1','1','1021',"
        "'LK123456789CN','东方小铺','O21','Please wrap it as a gift, thank you!')")))
        << q.lastError().text().toStdString();
    home.writeFile(QStringLiteral("Eub.ini"),
                   "[ShipFromAddress]\nContact=Li Ming 李明\nStreet=8 Keyuan Rd\nDistrict=Nanshan\nCity=Shenzhen\n"
                   "Province=Guangdong\nPostcode=518057\nCountry=China\nMobile=13800000000\n");
    {
        // The window for order 21 lives only in this scope, so it is gone before the layouts are
        // drawn.
        TfrmPrintExportData window(*ctx, prompter, {21});
        window.show();
        shoot(window, QStringLiteral("print-export.png"));
    }
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()) {
        GTEST_SKIP() << "poppler-utils is not installed";
    }
    // Each layout is read for order 21, given the label variables, filled from its shipped
    // template and written as a PDF at that layout's page size.
    for (int layout : {1, 2, PrintLayout::Label}) {
        QString error;
        PrintLayout::Data data = PrintLayout::read(ctx->dm().database(), {21}, &error);
        data.variables = PrintLayout::labelVariables(ctx->dm().home());
        OrderDocument document(PrintLayout::fill(PrintLayout::shipped(layout), data));
        const QString pdf = home.path(QStringLiteral("layout%1.pdf").arg(layout));
        ASSERT_TRUE(document.writePdf(pdf, OrderDocument::pageSize(layout), &error)) << error.toStdString();
        const QString png = QDir(shotsFolder()).filePath(QStringLiteral("print-layout%1").arg(layout));
        QProcess p;
        // With -singlefile, pdftoppm writes png plus ".png" and adds no page number, which is why
        // the check below appends ".png".
        p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"),
                                             QStringLiteral("-singlefile"), pdf, png});
        // Allows the conversion up to 60 seconds.
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_TRUE(QFile::exists(png + QStringLiteral(".png")));
    }
}

} // namespace
