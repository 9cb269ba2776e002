#include "support/Scenario.h"

namespace {

TEST_F(SimTest, FilesPutOnTheShelfAreServedByteForByteAndFault) {
    QByteArray updater("#!/bin/sh\n");
    updater.append('\0').append("\xff\xfe binary", 9);
    QJsonObject put =
        control("POST", "files", {{"path", "/bin/sorupdater"}, {"base64", QString::fromLatin1(updater.toBase64())}});
    EXPECT_EQ(put["bytes"].toInt(), updater.size());
    control("POST", "files",
            {{"path", "/cnad.htm"}, {"text", "<p>公告</p>"}, {"contentType", "text/html; charset=utf-8"}});

    const CurlResult file = curlGet(sim.url() + "/bin/sorupdater");
    EXPECT_EQ(file.status, 200);
    EXPECT_EQ(file.body, updater);
    const CurlResult page = curlGet(sim.url() + "/cnad.htm");
    EXPECT_EQ(QString::fromUtf8(page.body), QStringLiteral("<p>公告</p>"));
    EXPECT_TRUE(page.headers.contains("Content-Type: text/html; charset=utf-8")) << page.headers.toStdString();
    EXPECT_EQ(curlGet(sim.url() + "/bin/sorupdater.sig").status, 404);
    EXPECT_EQ(journal("Download").size(), 2);

    // Paths the simulator answers itself are not shelf space.
    for (const char *path : {"/_sim/health", "/ws/api.dll", "relative"}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(control("POST", "files", {{"path", path}, {"text", "x"}}).contains("error"));
    }

    arm({{"call", "Download"}, {"kind", "truncated"}});
    const CurlResult cut = curlGet(sim.url() + "/bin/sorupdater");
    EXPECT_FALSE(cut.ok());
    EXPECT_LT(cut.body.size(), updater.size());
    EXPECT_EQ(curlGet(sim.url() + "/bin/sorupdater").body, updater);

    control("DELETE", "files");
    EXPECT_EQ(curlGet(sim.url() + "/bin/sorupdater").status, 404);
}

} // namespace
