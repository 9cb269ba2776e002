/*
 * Builds the specifics form from the recommendations stored for a category. When none are stored,
 * it starts one download and builds again when that download ends. Each recommended name becomes a
 * row: a combo box for a single value, or a grid of check boxes with an optional free-text line
 * for several. m_waiting holds only the latest request, so builds asked for during a download
 * collapse into one, and values() reads the choices back from the widgets kept in m_fields.
 */
#include "SpecificsForm.h"

#include "app/AppContext.h"
#include "items/ItemSpecificsStore.h"
#include "listing/CategorySpecificsDownload.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int BoxesPerRow = 4;

QLabel *plainLabel(const QString &text, QWidget *parent) {
    auto *label = new QLabel(parent);
    // A name from the marketplace is text, never markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

} // namespace

SpecificsForm::SpecificsForm(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SpecificsForm"));
    // Stays hidden except while a download runs.
    m_status = plainLabel(QString(), this);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->hide();
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_page = new QWidget(scroll);
    m_form = new QFormLayout(m_page);
    m_form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    m_form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    scroll->setWidget(m_page);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    layout->addWidget(scroll, 1);
}

// Each started download pushed a wait cursor that downloadEnded would pop; a form destroyed during
// a download pops it here.
SpecificsForm::~SpecificsForm() {
    if (isDownloading()) {
        QApplication::restoreOverrideCursor();
    }
}

bool SpecificsForm::isDownloading() const {
    return m_download && m_download->isRunning();
}

void SpecificsForm::BuildSpecificsPage(AppContext &ctx, const QString &categoryId, qint64 localNo,
                                       ItemColumns::Editor editor) {
    build(Request{&ctx, categoryId.trimmed(), localNo, editor}, true);
}

void SpecificsForm::build(const Request &request, bool mayDownload) {
    // Picks made on the form are lost when it is built again.
    clear();
    // An empty category leaves the form empty and reports it built at once.
    if (request.categoryId.isEmpty()) {
        emit built();
        return;
    }
    m_lastCategoryId = request.categoryId;
    AppContext &ctx = *request.ctx;
    const QSqlDatabase db = ctx.dm().database();
    const int siteId = ctx.Session.site_id.toInt();
    QString error;
    const QList<Recommendation> rows = ItemSpecificsStore::recommendations(db, request.categoryId, siteId, &error);
    if (rows.isEmpty() && mayDownload) {
        // A newer request replaces any earlier waiting one. The download object is made and
        // connected once, on first need.
        m_waiting = request;
        m_status->setText(QStringLiteral("正在下载分类 %1 的属性……").arg(request.categoryId));
        m_status->show();
        if (!m_download) {
            m_download = new CategorySpecificsDownload(ctx, this);
            connect(m_download, &CategorySpecificsDownload::finished, this, &SpecificsForm::downloadEnded);
        }
        // A build asked for during a download waits for it and then goes on with the latest request.
        if (!m_download->isRunning()) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            m_download->start(request.categoryId);
        }
        return;
    }
    // Whatever a running download brings, this build is the latest.
    m_waiting = Request{};
    m_status->hide();
    SpecificGroups groups = SpecificGroups::fromRecommendations(rows);
    if (request.localNo != -9) {
        groups.mark(ItemSpecificsStore::storedPairs(db, request.editor, request.localNo, &error));
    }
    for (const SpecificGroup &group : groups.groups()) {
        addGroup(group);
    }
    emit built();
}

// Example: a download for 123 runs and the seller then asks for 456; when 123 ends, 456 is built
// with downloading allowed and may start its own download.
void SpecificsForm::downloadEnded(const QString &categoryId) {
    QApplication::restoreOverrideCursor();
    m_status->hide();
    // Takes the waiting request and leaves none behind. An empty one means a later build already
    // used stored data, so nothing is rebuilt.
    const Request request = std::exchange(m_waiting, Request{});
    if (!request.ctx) {
        return;
    }
    // A category that has none on the marketplace stays empty rather than asking again at once.
    build(request, request.categoryId != categoryId);
}

// Forgets the field pointers before removing the rows, because QFormLayout::removeRow deletes the
// widgets of the row.
void SpecificsForm::clear() {
    m_fields.clear();
    while (m_form->rowCount() > 0) {
        m_form->removeRow(0);
    }
}

void SpecificsForm::addGroup(const SpecificGroup &group) {
    Field field{group.name, nullptr, {}, nullptr};
    QWidget *editor = nullptr;
    if (group.single) {
        field.list = new QComboBox(m_page);
        // The first, blank entry stands for no value; NoInsert keeps typed text out of the list.
        field.list->addItem(QString());
        field.list->addItems(group.offered);
        field.list->setEditable(group.freeEntry);
        field.list->setInsertPolicy(QComboBox::NoInsert);
        field.list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        field.list->setMinimumContentsLength(16);
        const QString chosen = group.chosen.value(0);
        // An empty stored value selects the blank entry. A value that is not offered goes into the
        // edit text, which only a free-entry box shows; a box without free entry keeps the blank
        // entry.
        const int index =
            chosen.isEmpty() ? 0 : field.list->findText(chosen, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index >= 0) {
            field.list->setCurrentIndex(index);
        } else {
            field.list->setEditText(chosen);
        }
        editor = field.list;
    } else {
        editor = new QWidget(m_page);
        auto *grid = new QGridLayout(editor);
        grid->setContentsMargins(0, 0, 0, 0);
        for (const QString &value : group.offered) {
            auto *box = new QCheckBox(editor);
            // "&" would be taken as a shortcut mark.
            box->setText(QString(value).replace(u'&', QStringLiteral("&&")));
            // The property keeps the value without the doubled ampersands, and values() reads it
            // from there.
            box->setProperty("specificValue", value);
            box->setChecked(group.chosen.contains(value));
            const int n = int(field.boxes.size());
            // Fills rows left to right, four boxes each: the sixth box (n 5) goes to row 1, column
            // 1, and a free-text line takes the next cell.
            grid->addWidget(box, n / BoxesPerRow, n % BoxesPerRow);
            field.boxes.append(box);
        }
        if (group.freeEntry) {
            field.other = new QLineEdit(editor);
            field.other->setPlaceholderText(QStringLiteral("其他"));
            const int n = int(field.boxes.size());
            grid->addWidget(field.other, n / BoxesPerRow, n % BoxesPerRow);
        }
        // The empty column after the boxes takes the spare width, which keeps the boxes packed to
        // the left.
        grid->setColumnStretch(BoxesPerRow, 1);
    }
    editor->setProperty("specificName", group.name);
    m_form->addRow(plainLabel(group.name, m_page), editor);
    m_fields.append(field);
}

// Values are trimmed and blank ones skipped. A list gives its current text, so the blank entry
// gives nothing. A name with several checked boxes gives one pair per box, followed by its free
// text.
QList<SpecificPair> SpecificsForm::values() const {
    QList<SpecificPair> pairs;
    for (const Field &field : m_fields) {
        const auto add = [&](const QString &value) {
            if (!value.trimmed().isEmpty()) {
                pairs.append(SpecificPair{field.name, value.trimmed()});
            }
        };
        if (field.list) {
            add(field.list->currentText());
            continue;
        }
        for (const QCheckBox *box : field.boxes) {
            if (box->isChecked()) {
                add(box->property("specificValue").toString());
            }
        }
        if (field.other) {
            add(field.other->text());
        }
    }
    return pairs;
}
