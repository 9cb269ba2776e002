#include "web/WebPages.h"

#include "market/MarketState.h"
#include "market/Rng.h"
#include "market/SiteData.h"
#include "xml/XmlNode.h"

namespace {

QString esc(const QString &s) {
    return s.toHtmlEscaped();
}

HttpResponse page(int status, const QString &title, const QString &body) {
    const QString html = QStringLiteral("<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>%1"
                                        "</title><style>body{font-family:sans-serif;max-width:720px;margin:2em auto}"
                                        "label{display:block;margin:.6em 0}input{padding:.3em}</style></head><body>"
                                        "<h1>%1</h1>%2</body></html>")
                             .arg(esc(title), body);
    HttpResponse r = HttpResponse::text(status, "text/html; charset=utf-8", html.toUtf8());
    r.setHeader("Cache-Control", "no-store");
    return r;
}

QString signInForm(const QString &ruName, const QString &session, const QString &user, const QString &message) {
    QString html;
    if (!message.isEmpty()) {
        html += QStringLiteral("<p style=\"color:#b00\">%1</p>").arg(esc(message));
    }
    html += QStringLiteral("<p>Sign in to grant the application access to your seller account.</p>"
                           "<form method=\"post\" action=\"/ws/eBayISAPI.dll\">"
                           "<input type=\"hidden\" name=\"MfcISAPICommand\" value=\"SignInConsent\">"
                           "<input type=\"hidden\" name=\"runame\" value=\"%1\">"
                           "<input type=\"hidden\" name=\"SessID\" value=\"%2\">"
                           "<label>User ID <input name=\"userid\" value=\"%3\" autocomplete=\"username\"></label>"
                           "<label>Password <input name=\"pass\" type=\"password\" "
                           "autocomplete=\"current-password\"></label>"
                           "<p>By pressing \"I agree\" you allow the application to list, sell and manage orders "
                           "for this account.</p><button type=\"submit\" name=\"agree\" value=\"1\">I agree</button>"
                           "</form>")
                .arg(esc(ruName), esc(session), esc(user));
    return html;
}

HttpResponse signIn(MarketState &state, const HttpRequest &req) {
    QList<QPair<QString, QString>> form = parseFormEncoded(req.query);
    if (req.method == "POST") {
        form += parseFormEncoded(req.body);
    }
    auto field = [&](const QString &name) {
        for (const auto &p : form) {
            if (p.first.compare(name, Qt::CaseInsensitive) == 0) {
                return p.second;
            }
        }
        return QString();
    };
    const QString session = field("SessID");
    const QString ruName = field("runame");
    auto it = state.sessions.find(session);
    if (session.isEmpty() || it == state.sessions.end()) {
        return page(400, "Sign-in link expired",
                    "<p>This sign-in link is invalid or has expired. Start the authorisation again in the "
                    "application.</p>");
    }
    if (it->ruName != ruName) {
        return page(400, "Sign-in link invalid", "<p>The application name in this link does not match.</p>");
    }
    if (req.method != "POST") {
        return page(200, "Sign in", signInForm(ruName, session, QString(), QString()));
    }
    const QString user = field("userid").trimmed();
    const Account *a = state.account(user);
    if (!a || a->password != field("pass")) {
        return page(200, "Sign in",
                    signInForm(ruName, session, user, QStringLiteral("The user ID or password is incorrect.")));
    }
    it->user = a->userId;
    return page(200, "Thank you",
                QStringLiteral("<p>You have granted access for <b>%1</b>. You can close this window and return to "
                               "the application to finish.</p>")
                    .arg(esc(a->userId)));
}

HttpResponse item(MarketState &state, const QString &id) {
    const Listing *l = state.listing(id);
    if (!l) {
        return page(404, "Item not found", QStringLiteral("<p>Item %1 does not exist.</p>").arg(esc(id)));
    }
    const QDateTime now = state.clock.now();
    QString html =
        QStringLiteral("<p>Item %1 · seller %2 · %3</p>").arg(esc(l->itemId), esc(l->seller), esc(l->status(now)));
    for (const QString &u : l->pictureUrls) {
        if (u.startsWith(QLatin1String("http"))) {
            html += QStringLiteral("<img src=\"%1\" alt=\"\" style=\"max-width:300px\">").arg(esc(u));
        }
    }
    html += QStringLiteral("<p><b>%1 %2</b> · %3 available · ends %4</p>")
                .arg(esc(formatAmount(l->currentPrice)), esc(l->currency))
                .arg(l->available())
                .arg(esc(Clock::iso(l->endTime)));
    // The seller's description is shown as source text: pages here run no seller markup.
    html += QStringLiteral("<h2>Description</h2><pre style=\"white-space:pre-wrap\">%1</pre>").arg(esc(l->description));
    return page(200, l->title, html);
}

HttpResponse picture(MarketState &state, const QByteArray &path) {
    // /00/s/<size>/z/<id>/$_57.JPG
    const QList<QByteArray> parts = path.split('/');
    const int z = parts.indexOf("z");
    const QString id = z >= 0 && z + 1 < parts.size() ? QString::fromLatin1(parts[z + 1]) : QString();
    auto it = state.pictures.constFind(id);
    if (it == state.pictures.cend()) {
        return HttpResponse::text(404, "text/plain", "no such picture\n");
    }
    HttpResponse r = HttpResponse::text(200, it->contentType.toLatin1(), it->bytes);
    r.setHeader("Cache-Control", "max-age=86400");
    return r;
}

// A catalogue product's stock photo: a small picture in a colour of its own.
HttpResponse stockPhoto(const QByteArray &path) {
    const QByteArray id = path.mid(7).split('.').value(0);
    bool ok = false;
    const quint64 number = id.toULongLong(&ok);
    if (!ok) {
        return HttpResponse::text(404, "text/plain", "no such picture\n");
    }
    constexpr int side = 64;
    const quint64 h = Rng::mix(number);
    const char colour[3] = {char(h & 0xff), char((h >> 8) & 0xff), char((h >> 16) & 0xff)};
    QByteArray bmp;
    const auto le = [&bmp](quint32 v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            bmp.append(char((v >> (8 * i)) & 0xff));
        }
    };
    const quint32 pixels = side * side * 3;
    bmp.append("BM");
    le(54 + pixels, 4);
    le(0, 4);
    le(54, 4);
    le(40, 4);
    le(side, 4);
    le(side, 4);
    le(1, 2);
    le(24, 2);
    le(0, 4);
    le(pixels, 4);
    le(2835, 4);
    le(2835, 4);
    le(0, 4);
    le(0, 4);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const bool band = ((x + y) / 8) % 2 == 0;
            for (char c : colour) {
                bmp.append(band ? c : char(0xff - (0xff - c) / 3));
            }
        }
    }
    HttpResponse r = HttpResponse::text(200, "image/bmp", bmp);
    r.setHeader("Cache-Control", "max-age=86400");
    return r;
}

HttpResponse catalogProduct(const QString &id, const QString &baseUrl) {
    return page(200, QStringLiteral("Catalog product %1").arg(id),
                QStringLiteral("<p><img src=\"%1/stock/%2.bmp\" alt=\"\"></p><p>Product reference %2.</p>")
                    .arg(esc(baseUrl), esc(id)));
}

HttpResponse start(MarketState &state, const QString &baseUrl) {
    QString html = QStringLiteral("<p>A local marketplace for rehearsal and tests. Trading API: <code>%1/ws/api.dll"
                                  "</code>; PayPal NVP: <code>%1%2</code>.</p><table border=\"1\" cellpadding=\"4\">"
                                  "<tr><th>Seller</th><th>Site</th><th>Listings</th><th>Orders</th></tr>")
                       .arg(esc(baseUrl), esc(state.settings.payPalPath));
    for (const Account &a : state.accounts) {
        int listings = 0;
        int orders = 0;
        for (const Listing &l : state.listings) {
            listings += l.seller == a.userId ? 1 : 0;
        }
        for (const Order &o : state.orders) {
            orders += o.seller == a.userId ? 1 : 0;
        }
        const Site *s = SiteData::site(a.siteId);
        html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td></tr>")
                    .arg(esc(a.userId), esc(s ? s->code : QString()))
                    .arg(listings)
                    .arg(orders);
    }
    html += QStringLiteral("</table>");
    return page(200, "SorvaneSim", html);
}

} // namespace

namespace WebPages {

bool handles(const QByteArray &path) {
    return path == "/" || path == "/ws/eBayISAPI.dll" || path.startsWith("/itm/") || path.startsWith("/00/s/") ||
           path.startsWith("/stock/") || path.startsWith("/ctg/");
}

HttpResponse handle(MarketState &state, const HttpRequest &req, const QString &baseUrl) {
    std::lock_guard lock(state.mutex);
    if (req.path == "/ws/eBayISAPI.dll") {
        return signIn(state, req);
    }
    if (req.method != "GET" && req.method != "HEAD") {
        return HttpResponse::text(405, "text/plain", "GET only\n");
    }
    if (req.path.startsWith("/itm/")) {
        return item(state, QString::fromLatin1(req.path.mid(5)));
    }
    if (req.path.startsWith("/00/s/")) {
        return picture(state, req.path);
    }
    if (req.path.startsWith("/stock/")) {
        return stockPhoto(req.path);
    }
    if (req.path.startsWith("/ctg/")) {
        return catalogProduct(QString::fromLatin1(req.path.mid(5)), baseUrl);
    }
    return start(state, baseUrl);
}

} // namespace WebPages
