#include "WebTestSupport.h"

#include "main/HtmlView.h"

#include <QJsonDocument>
#include <QJsonObject>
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
