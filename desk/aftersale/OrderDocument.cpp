#include "OrderDocument.h"

#include "aftersale/Code39.h"
#include "print/PrintLayout.h"

#include <QFile>
#include <QPdfWriter>

OrderDocument::OrderDocument(const QString &html, QObject *parent) : QTextDocument(parent) {
    setHtml(html);
}

QPageSize OrderDocument::pageSize(int layout) {
    return layout == PrintLayout::Label ? QPageSize(QSizeF(100, 150), QPageSize::Millimeter, QStringLiteral("Label"))
                                        : QPageSize(QPageSize::A4);
}

QVariant OrderDocument::loadResource(int type, const QUrl &name) {
    if (type == QTextDocument::ImageResource) {
        const QString text = PrintLayout::barcodeText(name.toString(QUrl::FullyEncoded));
        // Anything else is left blank: a print does not wait for the network.
        return text.isEmpty() ? QVariant() : QVariant(Code39::image(text.toUpper()));
    }
    return QTextDocument::loadResource(type, name);
}

void OrderDocument::paintOn(QPagedPaintDevice *device) {
    // A document with a page size is printed as laid out: no page numbers, no margins of its own.
    setPageSize(device->pageLayout().paintRect(QPageLayout::Point).size());
    print(device);
}

bool OrderDocument::writePdf(const QString &path, const QPageSize &size, QString *error) {
    QPdfWriter pdf(path);
    pdf.setPageSize(size);
    pdf.setPageMargins(QMarginsF(8, 8, 8, 8), QPageLayout::Millimeter);
    pdf.setResolution(300);
    pdf.setCreator(QStringLiteral("Sorvane"));
    paintOn(&pdf);
    if (!QFile::exists(path) || QFile(path).size() == 0) {
        *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}
