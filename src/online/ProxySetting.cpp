#include "online/ProxySetting.h"

#include <QByteArray>

QString DesktopProxyList() {
    QByteArray value = qgetenv("http_proxy");
    if (value.trimmed().isEmpty())
        value = qgetenv("HTTP_PROXY");
    QString list = QString::fromLocal8Bit(value).trimmed();
    // "http://user:secret@host:3128/" -> "host:3128"
    if (const qsizetype scheme = list.indexOf(QStringLiteral("://")); scheme >= 0)
        list = list.mid(scheme + 3);
    if (const qsizetype slash = list.indexOf(u'/'); slash >= 0)
        list.truncate(slash);
    if (const qsizetype at = list.lastIndexOf(u'@'); at >= 0)
        list = list.mid(at + 1);
    return list;
}

TProxySetting ParseProxyList(const QString& protocol, const QString& list) {
    TProxySetting result;
    if (list.isEmpty())
        return result;
    QString entry = list;
    const QString key = protocol.toLower() + u'=';
    if (const qsizetype at = list.indexOf(key); at >= 0) {
        entry = list.mid(at + key.size());
        if (const qsizetype end = entry.indexOf(u';'); end >= 0)
            entry.truncate(end);
    }
    const qsizetype colon = entry.indexOf(u':');
    if (colon < 0)
        return result;
    result.Host = entry.left(colon);
    bool ok = false;
    const int port = entry.mid(colon + 1).toInt(&ok);
    result.Port = ok ? port : 0;
    return result;
}

TProxySetting GetIEProxy(const QString& protocol) {
    return ParseProxyList(protocol, DesktopProxyList());
}
