/*
 * Serves the checked orders in two groups. Printing fills one of four print layouts, or the
 * ePacket label layout, with the orders' data and sends the result to a print preview or to a PDF.
 * Exporting writes XLSX, CSV or TXT through OrderExport, or an HTML packing list. The design and
 * define buttons open a plain-text editor on the layout or export-format file in the home folder.
 * Each output file name is asked through m_chooseFile, and an empty name is treated everywhere as
 * a cancel.
 */
#include "TfrmPrintExportData.h"

#include "aftersale/OrderDocument.h"
#include "app/AppContext.h"
#include "app/Prompter.h"
#include "print/ExportLayout.h"
#include "print/OrderExport.h"
#include "print/PackingList.h"
#include "print/PrintLayout.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

namespace {

// Creates a push button with the given object name and text under parent.
QPushButton *button(QWidget *parent, const QString &name, const QString &text) {
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

TfrmPrintExportData::TfrmPrintExportData(AppContext &ctx, Prompter &prompter, const QList<qint64> &orders,
                                         QWidget *parent, FileChooser chooseFile)
    : QDialog(parent), m_ctx(ctx), m_prompter(prompter), m_orders(orders), m_chooseFile(std::move(chooseFile)) {
    setObjectName(QStringLiteral("TfrmPrintExportData"));
    setWindowTitle(QStringLiteral("订单打印和导出..."));
    // With no chooser given, a save dialog starting in the home folder is used; the default suffix
    // is added to a name typed without one, and Cancel returns an empty string.
    if (!m_chooseFile) {
        m_chooseFile = [this](const QString &caption, const QString &filter, const QString &suffix) {
            QFileDialog dialog(this, caption, m_ctx.dm().home().dir(), filter);
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setDefaultSuffix(suffix);
            return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
        };
    }
    auto *print = new QGroupBox(QStringLiteral("打印"), this);
    auto *printGrid = new QGridLayout(print);
    // Layouts 1 to 4 each get a print button in column 0 and a design button in column 1 of row
    // n-1; the tooltip shows the layout's file name.
    for (int n = 1; n <= 4; ++n) {
        QPushButton *p = button(this, QStringLiteral("BtnPrint%1").arg(n), QStringLiteral("打印单%1").arg(n));
        p->setToolTip(PrintLayout::fileName(n));
        QPushButton *d = button(this, QStringLiteral("BtnDesign%1").arg(n), QStringLiteral("设计打印格式单%1").arg(n));
        connect(p, &QPushButton::clicked, this, [this, n] { printLayout(n); });
        connect(d, &QPushButton::clicked, this, [this, n] {
            QString error;
            // The editor is refused only when load returns empty text and also reports an error;
            // an empty layout without error text still opens.
            if (PrintLayout::load(m_ctx.dm().home(), n, &error).isEmpty() && !error.isEmpty()) {
                m_prompter.inform(error);
                return;
            }
            // The shipped text of layout n is passed so the editor can offer 恢复原样.
            editFile(m_ctx.dm().home().file(PrintLayout::fileName(n)), QStringLiteral("设计打印格式单%1").arg(n),
                     PrintLayout::shipped(n));
        });
        printGrid->addWidget(p, n - 1, 0);
        printGrid->addWidget(d, n - 1, 1);
    }
    QPushButton *label = button(this, QStringLiteral("BtnPrint5"), QStringLiteral("打印E邮宝货运单"));
    label->setToolTip(PrintLayout::fileName(PrintLayout::Label));
    connect(label, &QPushButton::clicked, this, [this] { printLayout(PrintLayout::Label); });
    // The label button and the PDF box sit on row 4, under the four layout rows; the box applies
    // to every print button.
    printGrid->addWidget(label, 4, 0);
    m_toPdf = new QCheckBox(QStringLiteral("存为PDF文件"), this);
    m_toPdf->setObjectName(QStringLiteral("CheckBox1"));
    printGrid->addWidget(m_toPdf, 4, 1);

    auto *exports = new QGroupBox(QStringLiteral("导出"), this);
    auto *exportBox = new QVBoxLayout(exports);
    // Each format is stored as an int and turned back into OrderExport::Format in exportTable.
    const struct {
        const char *name;
        const char *text;
        int format;
    } exportButtons[] = {{"BtnExcel", "导出Excel文件", int(OrderExport::Format::Xlsx)},
                         {"BtnCsv", "导出CSV文件", int(OrderExport::Format::Csv)},
                         {"BtnTxt", "导出TXT文件", int(OrderExport::Format::Txt)}};
    for (const auto &e : exportButtons) {
        QPushButton *b = button(this, QLatin1String(e.name), QString::fromUtf8(e.text));
        // Each button captures its own format by value.
        connect(b, &QPushButton::clicked, this, [this, format = e.format] { exportTable(format); });
        exportBox->addWidget(b);
    }
    QPushButton *define = button(this, QStringLiteral("BtnDefine"), QStringLiteral("定义导出格式"));
    connect(define, &QPushButton::clicked, this, [this] {
        QString error;
        // The export format file must be ensured first; an empty shipped text hides the editor's
        // 恢复原样 button.
        if (!ExportLayout::ensureFile(m_ctx.dm().home(), &error)) {
            m_prompter.inform(error);
            return;
        }
        editFile(m_ctx.dm().home().file(ExportLayout::fileName()), QStringLiteral("定义导出格式"), QString());
    });
    exportBox->addWidget(define);
    QPushButton *pictures = button(this, QStringLiteral("BtnPictures"), QStringLiteral("导出带图片文件"));
    connect(pictures, &QPushButton::clicked, this, &TfrmPrintExportData::exportPackingList);
    exportBox->addWidget(pictures);

    auto *columns = new QHBoxLayout;
    columns->addWidget(print);
    columns->addWidget(exports);
    auto *close = button(this, QStringLiteral("BtnClose"), QStringLiteral("关闭"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(close, 0, Qt::AlignRight);
}

void TfrmPrintExportData::printLayout(int layout) {
    QString error;
    // A read error stops the print with a message; no orders returns silently.
    PrintLayout::Data data = PrintLayout::read(m_ctx.dm().database(), m_orders, &error);
    if (!error.isEmpty()) {
        m_prompter.inform(QStringLiteral("读取订单失败：%1").arg(error));
        return;
    }
    if (data.orders.isEmpty()) {
        return;
    }
    const QString text = PrintLayout::load(m_ctx.dm().home(), layout, &error);
    if (text.isEmpty()) {
        m_prompter.inform(error.isEmpty() ? QStringLiteral("%1 是空的").arg(PrintLayout::fileName(layout)) : error);
        return;
    }
    // Only the label layout gets the extra variables read from the home folder.
    if (layout == PrintLayout::Label) {
        data.variables = PrintLayout::labelVariables(m_ctx.dm().home());
    }
    // The document lives on the stack; the preview lambda captures it by reference, which holds
    // because preview.exec returns before the document goes out of scope.
    OrderDocument document(PrintLayout::fill(text, data));
    if (m_toPdf->isChecked()) {
        const QString path =
            m_chooseFile(QStringLiteral("存为PDF文件"), QStringLiteral("PDF files (*.pdf)"), QStringLiteral("pdf"));
        if (path.isEmpty()) {
            return;
        }
        // The page size comes from the layout: 100 x 150 mm for the label, A4 for the rest.
        if (!document.writePdf(path, OrderDocument::pageSize(layout), &error)) {
            m_prompter.inform(error);
            return;
        }
        m_prompter.inform(QStringLiteral("导出完毕"));
        return;
    }
    // Without the PDF box, the printer gets the layout's page size, and the preview repaints the
    // document through paintOn each time it asks for pages.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(OrderDocument::pageSize(layout));
    QPrintPreviewDialog preview(&printer, this);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [&document](QPrinter *target) { document.paintOn(target); });
    preview.exec();
}

void TfrmPrintExportData::editFile(const QString &path, const QString &title, const QString &shipped) {
    QFile file(path);
    QString text;
    // A missing or unreadable file opens as an empty editor.
    if (file.open(QIODevice::ReadOnly)) {
        text = QString::fromUtf8(file.readAll());
    }
    QDialog editor(this);
    editor.setObjectName(QStringLiteral("LayoutEditor"));
    editor.setWindowTitle(title + QStringLiteral(" - ") + path);
    auto *edit = new QPlainTextEdit(text, &editor);
    edit->setObjectName(QStringLiteral("Memo1"));
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto *save = button(&editor, QStringLiteral("BtnSave"), QStringLiteral("保存"));
    auto *restore = button(&editor, QStringLiteral("BtnShipped"), QStringLiteral("恢复原样"));
    // 恢复原样 appears only when shipped text was given; it only replaces the editor's text, and
    // nothing is written until 保存.
    restore->setVisible(!shipped.isEmpty());
    auto *close = button(&editor, QStringLiteral("BtnClose"), QStringLiteral("关闭"));
    connect(restore, &QPushButton::clicked, &editor, [edit, shipped] { edit->setPlainText(shipped); });
    connect(close, &QPushButton::clicked, &editor, &QDialog::reject);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves the old file as it was.
    connect(save, &QPushButton::clicked, &editor, [&] {
        QSaveFile out(path);
        const QByteArray bytes = edit->toPlainText().toUtf8();
        // A short write also counts as a failure, and the editor stays open.
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
            m_prompter.inform(QStringLiteral("保存失败：%1").arg(out.errorString()));
            return;
        }
        editor.accept();
    });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(restore);
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(&editor);
    layout->addWidget(edit);
    layout->addLayout(buttons);
    editor.resize(820, 600);
    editor.exec();
}

void TfrmPrintExportData::exportTable(int formatValue) {
    // section names the format in the failure message.
    const auto format = OrderExport::Format(formatValue);
    const QString section = OrderExport::section(format);
    QString path;
    // Each format has its own caption, filter and suffix; any value other than Txt or Csv gets the
    // Excel one.
    if (format == OrderExport::Format::Txt) {
        path = m_chooseFile(QStringLiteral("导出TXT文件"), QStringLiteral("Text files (*.txt)"), QStringLiteral("txt"));
    } else if (format == OrderExport::Format::Csv) {
        path = m_chooseFile(QStringLiteral("导出CSV文件"), QStringLiteral("CSV files (*.csv)"), QStringLiteral("csv"));
    } else {
        path = m_chooseFile(QStringLiteral("导出Excel文件"), QStringLiteral("Excel files (*.xlsx)"),
                            QStringLiteral("xlsx"));
    }
    if (path.isEmpty()) {
        return;
    }
    QString error;
    // A negative result from write means the export failed.
    if (OrderExport(m_ctx.dm().database(), m_ctx.dm().home()).write(format, m_orders, path, &error) < 0) {
        m_prompter.inform(QStringLiteral("导出失败（%1）：%2").arg(section, error));
        return;
    }
    m_prompter.inform(QStringLiteral("导出完毕"));
}

void TfrmPrintExportData::exportPackingList() {
    // The packing list is always written as an .htm file chosen here.
    const QString path =
        m_chooseFile(QStringLiteral("导出带图片文件"), QStringLiteral("HTML files (*.htm)"), QStringLiteral("htm"));
    if (path.isEmpty()) {
        return;
    }
    QString error;
    if (!PackingList(m_ctx.dm().database()).write(m_orders, path, &error)) {
        m_prompter.inform(QStringLiteral("导出失败：%1").arg(error));
        return;
    }
    m_prompter.inform(QStringLiteral("导出完毕"));
}
