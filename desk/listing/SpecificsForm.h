#pragma once

#include "items/ItemColumns.h"
#include "items/SpecificGroups.h"

#include <QList>
#include <QString>
#include <QWidget>

class AppContext;
class CategorySpecificsDownload;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;

// The item editor's "属性" page: the recommended specifics of the item's category as a form of
// its own widgets (a list for a name that takes one value, check boxes for several), with the
// values a record stored marked. Names and values are shown as plain text.
class SpecificsForm : public QWidget {
    Q_OBJECT
public:
    explicit SpecificsForm(QWidget *parent = nullptr);
    ~SpecificsForm() override;

    // Builds the form for the category on the session's site and marks the values stored for the
    // record localNo of the editor's table (-9: none). When no recommendations are stored for the
    // category they are downloaded first, under the wait cursor, and the form is built when the
    // download ends; built() tells when the form is there.
    void BuildSpecificsPage(AppContext &ctx, const QString &categoryId, qint64 localNo, ItemColumns::Editor editor);
    // The chosen pairs in the form's order.
    QList<SpecificPair> values() const;

    // The category of the last build (LastCategoryID).
    QString lastCategoryId() const { return m_lastCategoryId; }
    bool isDownloading() const;
    // Whether the last build showed any specifics at all.
    bool hasForm() const { return !m_fields.isEmpty(); }

signals:
    void built();

private:
    struct Request {
        AppContext *ctx = nullptr;
        QString categoryId;
        qint64 localNo = -9;
        ItemColumns::Editor editor = ItemColumns::Editor::Draft;
    };
    struct Field {
        QString name;
        QComboBox *list = nullptr;
        QList<QCheckBox *> boxes; // each holds its value in the property "specificValue"
        QLineEdit *other = nullptr;
    };

    // Builds from the stored recommendations; without any, downloads them first when allowed.
    void build(const Request &request, bool mayDownload);
    void downloadEnded(const QString &categoryId);
    void clear();
    void addGroup(const SpecificGroup &group);

    QLabel *m_status;
    QWidget *m_page;
    QFormLayout *m_form;
    QList<Field> m_fields;
    QString m_lastCategoryId;
    CategorySpecificsDownload *m_download = nullptr;
    Request m_waiting; // the build the download is for (the latest one asked)
};
