#pragma once

#include <QDialog>
#include <QList>

#include <functional>

class AppContext;
class Prompter;
class QCheckBox;

// "订单打印和导出...": packing slips and ePacket labels from the folder's layouts (printed, or saved
// as PDF), the layouts and the export columns edited in place, TXT, CSV and Excel exports, and the
// packing list with pictures.
class TfrmPrintExportData : public QDialog {
    Q_OBJECT
public:
    // Asks for the file to write (caption, filter, default suffix); empty when the seller cancels.
    using FileChooser = std::function<QString(const QString &, const QString &, const QString &)>;

    TfrmPrintExportData(AppContext &ctx, Prompter &prompter, const QList<qint64> &orders, QWidget *parent = nullptr,
                        FileChooser chooseFile = {});

private:
    void printLayout(int layout);
    void editFile(const QString &path, const QString &title, const QString &shipped);
    void exportTable(int format);
    void exportPackingList();

    AppContext &m_ctx;
    Prompter &m_prompter;
    QList<qint64> m_orders;
    FileChooser m_chooseFile;
    QCheckBox *m_toPdf;
};
