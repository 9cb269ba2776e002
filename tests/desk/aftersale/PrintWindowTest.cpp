/*
 * Checks the print and export window through the files it writes. PDFs are turned into pictures
 * and text with poppler's pdftoppm and pdftotext, and barcodes in those pictures are read back
 * with ZXing. Before each test the fixture inserts two orders and a ship-from address. press
 * builds a fresh window for m_orders, sets CheckBox1 and clicks one button; its file chooser
 * returns a path under the test home, or an empty string for a cancel. Tests that need poppler
 * skip without it.
 */
#include "TestHome.h"

#include "aftersale/Code39.h"
#include "aftersale/TfrmPrintExportData.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

#include <ZXing/ReadBarcode.h>

#include <gtest/gtest.h>

namespace {

// What the barcode library reads in the picture; empty when it finds no Code 39.
QString readCode39(const QImage &picture) {
    // Eight-bit grey is the one-byte-per-pixel layout the Lum view declares. bytesPerLine is
    // passed because Qt may pad rows beyond the width.
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                int(grey.bytesPerLine()));
    const ZXing::Result result =
        ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::Code39).setTryHarder(true));
    // An invalid result becomes an empty string, so a missing barcode fails the comparison instead
    // of throwing.
    return result.isValid() ? QString::fromStdWString(result.text()) : QString();
}

// The pages of a PDF as pictures and as text, through poppler's tools.
bool popplerTools() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

QImage firstPage(const QString &pdf) {
    QProcess p;
    // First page only at 200 dpi; with -singlefile the output is pdf + "-page1.png".
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
             QStringLiteral("-f"), QStringLiteral("1"), pdf, pdf + QStringLiteral("-page1")});
    // The exit status is not checked. A failed run leaves no file, so the QImage is null, which
    // callers assert against.
    p.waitForFinished(60000);
    return QImage(pdf + QStringLiteral("-page1.png"));
}

QString pdfText(const QString &pdf) {
    QProcess p;
    // -layout keeps the page's columns, and "-" sends the text to standard output. pdftotext ends
    // each page with a form feed.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

class PrintWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_ctx = m_home.openContext();
        ASSERT_TRUE(m_ctx);
        QSqlQuery q(m_ctx->dm().database());
        // Order 22's name holds HTML markup so later tests can see it printed or escaped as text.
        ASSERT_TRUE(q.exec(QStringLiteral(
            "insert into sor_tab_GetSellerTransactions(LocalNo,ItemID,TransactionID,UserID,Name1,Street1,CityName,"
            "StateOrProvince,PostalCode,Country,Title,TransactionPrice,QuantityPurchased,salesrecordnum,"
            "ShipmentTrackingNumber,account_name,OrderID) values"
            "(21,'110001','T1','zoe_ohara','Zoe O''Hara','12 Elm St','Austin','TX','73301','United States',"
            "'Silk Scarf','19.90','1','1021','LK123456789CN','shop1','O21'),"
            "(22,'110002','T2','bo','Bo <b>Li</b>','3 Oak Rd','Perth','WA','6000','Australia','Lamp','25.00','2',"
            "'1022','LK987654321CN','shop1','O22')")))
            << q.lastError().text().toStdString();
        m_home.writeFile(QStringLiteral("Eub.ini"),
                         "[ShipFromAddress]\nContact=Li Ming\nStreet=8 Keyuan Rd\nDistrict=Nanshan\nCity=Shenzhen\n"
                         "Province=Guangdong\nPostcode=518057\nCountry=China\nMobile=13800000000\n");
    }

    // Presses a button of the window; files asked for go to the folder under the given name.
    void press(const char *button, const QString &fileName, bool toPdf = false) {
        // The chooser ignores its three arguments. An empty fileName returns an empty path, which
        // the cancel case uses.
        TfrmPrintExportData window(*m_ctx, m_prompter, m_orders, nullptr,
                                   [&](const QString &, const QString &, const QString &) {
                                       return fileName.isEmpty() ? QString() : m_home.path(fileName);
                                   });
        // The PDF tests pass true here; the export tests leave it false.
        window.findChild<QCheckBox *>(QStringLiteral("CheckBox1"))->setChecked(toPdf);
        QPushButton *b = window.findChild<QPushButton *>(QLatin1String(button));
        // ASSERT inside a void helper returns only from press, and the test goes on with nothing
        // clicked.
        ASSERT_TRUE(b) << button;
        b->click();
    }

    TestHome m_home;
    std::unique_ptr<AppContext> m_ctx;
    RecordingPrompter m_prompter;
    // Both orders by default; a test may narrow the list before calling press.
    QList<qint64> m_orders{21, 22};
};

TEST(Code39Test, BarsReadBackAsTheirText) {
    struct Case {
        const char *text;
        bool drawn;
    };
    // Lowercase, CJK and empty text yield a null image. Uppercase letters, digits and the symbols
    // - space $ / + % . are drawn and must decode back unchanged.
    const Case cases[] = {{"LK123456789CN", true}, {"9856", true},    {"A-1 $/+%.", true},
                          {"lk123", false},        {"跟踪号", false}, {"", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QImage bars = Code39::image(QString::fromUtf8(c.text));
        EXPECT_EQ(!bars.isNull(), c.drawn);
        if (c.drawn) {
            EXPECT_EQ(readCode39(bars), QString::fromUtf8(c.text));
        }
    }
}

TEST_F(PrintWindowTest, TheLabelPdfCarriesTheTrackingNumberAsABarcodeAndTheShipFromAddress) {
    if (!popplerTools()) {
        GTEST_SKIP() << "poppler-utils is not installed";
    }
    // Only order 21, so the label carries one tracking number.
    m_orders = {21};
    press("BtnPrint5", QStringLiteral("label.pdf"), true);
    EXPECT_EQ(m_prompter.messages, QStringList{"导出完毕"});
    const QString pdf = m_home.path(QStringLiteral("label.pdf"));
    const QImage page = firstPage(pdf);
    ASSERT_FALSE(page.isNull());
    // 100 x 150 mm at 200 dpi.
    EXPECT_NEAR(page.width(), 787, 3);
    EXPECT_EQ(readCode39(page), QStringLiteral("LK123456789CN"));
    const QString text = pdfText(pdf);
    // Street and district share a line, as do country and postcode.
    for (const char *expected : {"Li Ming", "8 Keyuan Rd Nanshan", "Shenzhen", "Guangdong", "China 518057",
                                 "Zoe O'Hara", "Austin", "United States"}) {
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
    }
}

TEST_F(PrintWindowTest, APackingSlipHasOnePagePerOrderWithItsRecordNumberBarcode) {
    if (!popplerTools()) {
        GTEST_SKIP() << "poppler-utils is not installed";
    }
    press("BtnPrint1", QStringLiteral("slips.pdf"), true);
    const QString pdf = m_home.path(QStringLiteral("slips.pdf"));
    const QString text = pdfText(pdf);
    // Two form feeds, one per page, for the two orders.
    EXPECT_EQ(text.count(u'\f'), 2) << text.toStdString();
    // Newest order number first; markup in a name is printed as text.
    EXPECT_LT(text.indexOf(QStringLiteral("Bo <b>Li</b>")), text.indexOf(QStringLiteral("Zoe O'Hara")));
    // The first page carries order 22's record number, 1022, which matches newest first.
    EXPECT_EQ(readCode39(firstPage(pdf)), QStringLiteral("1022"));
}

TEST_F(PrintWindowTest, ExportsAskForTheirFileAndSaySo) {
    struct Case {
        const char *button;
        QString file;
        QByteArray contains;
    };
    // Each file must hold a telltale: the user id in text, comma-separated fields in CSV, the ZIP
    // signature PK at the start of the xlsx, and the markup escaped in the HTML.
    const Case cases[] = {
        {"BtnTxt", "orders.txt", "zoe_ohara"},
        {"BtnCsv", "orders.csv", "zoe_ohara,Zoe O'Hara,"},
        {"BtnExcel", "orders.xlsx", "PK"},
        {"BtnPictures", "packing.htm", "Bo &lt;b&gt;Li&lt;/b&gt;"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        // Cleared so each case sees only its own message.
        m_prompter.messages.clear();
        press(c.button, c.file);
        EXPECT_EQ(m_prompter.messages, QStringList{"导出完毕"});
        QFile file(m_home.path(c.file));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(bytes.contains(c.contains)) << bytes.left(300).toStdString();
    }
    // Cancelled: nothing is written, nothing is said.
    m_prompter.messages.clear();
    // An empty name from the chooser counts as a cancel.
    press("BtnTxt", QString());
    EXPECT_TRUE(m_prompter.messages.isEmpty());
}

} // namespace
