#include "WebTestSupport.h"

#include "TestHome.h"

#include "engine/CallEngine.h"
#include "import/ResponseImporter.h"
#include "main/HtmlView.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QTest>
#include <QWebEngineView>

#include <gtest/gtest.h>

QVariant pageValue(HtmlView &view, const QString &script) {
    QVariant result;
    bool done = false;
    view.runScript(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 20000)) << script.toStdString();
    return result;
}

void settle(HtmlView &view) {
    // An error handler of a broken picture, a timer: they would have run by now.
    QTest::qWait(300);
    pageValue(view, QStringLiteral("0"));
}

void clickElement(HtmlView &view, const QString &id) {
    const QJsonObject box =
        QJsonDocument::fromJson(pageValue(view, QStringLiteral("JSON.stringify(document.getElementById(%1)"
                                                               ".getBoundingClientRect())")
                                                    .arg(HtmlView::scriptString(id)))
                                    .toString()
                                    .toUtf8())
            .object();
    ASSERT_FALSE(box.isEmpty()) << id.toStdString();
    const QPoint at(int(box.value(QStringLiteral("x")).toDouble()) + 3,
                    int(box.value(QStringLiteral("y")).toDouble()) + 3);
    QWidget *target = view.view()->focusProxy();
    ASSERT_TRUE(target);
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
    settle(view);
}

QString hostPicture(AppContext &ctx, const QString &account, const QString &file) {
    QSqlQuery q(ctx.dm().database());
    q.prepare(QStringLiteral("insert into sor_tab_items(account_name,PictureDetails_PictureURL) values(:a,:p)"));
    q.bindValue(QStringLiteral(":a"), account);
    q.bindValue(QStringLiteral(":p"), file);
    if (!q.exec() || !q.exec(QStringLiteral("select max(LocalNo) from sor_tab_items")) || !q.next()) {
        return {};
    }
    const qint64 item = q.value(0).toLongLong();
    // The listing call would have chosen the site by now.
    ctx.CallSiteId = QStringLiteral("0");
    RecordingLog log;
    RecordingPrompter prompter;
    ResponseImporter importer(ctx, log);
    CallEngine engine(ctx, log, prompter, importer, TradingEnvironment::read(ctx.dm().home()));
    engine.pictures().UploadItemPictures(item);
    q.prepare(QStringLiteral("select PictureDetails_PictureURL from sor_tab_items where LocalNo=:n"));
    q.bindValue(QStringLiteral(":n"), item);
    const QString url = q.exec() && q.next() ? q.value(0).toString() : QString();
    q.prepare(QStringLiteral("delete from sor_tab_items where LocalNo=:n"));
    q.bindValue(QStringLiteral(":n"), item);
    q.exec();
    EXPECT_TRUE(url.startsWith(QLatin1String("http"))) << log.lines.join(u'\n').toStdString();
    return url.startsWith(QLatin1String("http")) ? url : QString();
}
