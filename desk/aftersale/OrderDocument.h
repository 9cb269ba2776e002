#pragma once

#include <QPageSize>
#include <QTextDocument>

class QPagedPaintDevice;

// A filled print layout as a document: barcodes drawn here, pictures of the web never fetched.
class OrderDocument : public QTextDocument {
    Q_OBJECT
public:
    explicit OrderDocument(const QString &html, QObject *parent = nullptr);

    // The page size of a layout: the label is 100 x 150 mm, slips are A4.
    static QPageSize pageSize(int layout);

    // Lays the document out on the device's pages and paints them.
    void paintOn(QPagedPaintDevice *device);
    bool writePdf(const QString &path, const QPageSize &size, QString *error);

protected:
    QVariant loadResource(int type, const QUrl &name) override;
};
