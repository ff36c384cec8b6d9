#include "map/web_page.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace kivo::map {
namespace {

const QString kErrorHead = QStringLiteral("JSCall Error:\n");

QString jsonText(const QJsonValue& value) {
    // An array around the value, so a lone string is valid JSON too; then the brackets go.
    const QByteArray json = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

} // namespace

QString functionListScript() {
    return QStringLiteral("Object.keys(window).filter(function(k) {"
                          " try { return typeof window[k] === 'function'; }"
                          " catch (e) { return false; } })");
}

bool CWebPage::AttachDocument(QWebEnginePage* document, const QSet<QString>& functions) {
    document_.clear();
    functions_.clear();
    if (document == nullptr) {
        lastError_ = kErrorHead + QStringLiteral("NULL pointer");
        return false;
    }
    document_ = document;
    functions_ = functions;
    return true;
}

bool CWebPage::CallScript(const QString& function, const Result& result) {
    return CallScript(function, QStringList{}, result);
}

bool CWebPage::CallScript(const QString& function, const QString& arg1, const Result& result) {
    return CallScript(function, QStringList{arg1}, result);
}

bool CWebPage::CallScript(const QString& function, const QString& arg1, const QString& arg2,
                          const Result& result) {
    return CallScript(function, QStringList{arg1, arg2}, result);
}

bool CWebPage::CallScript(const QString& function, const QStringList& args, const Result& result) {
    if (document_.isNull()) {
        lastError_ = kErrorHead + QStringLiteral("NULL pointer");
        lastError_ = kErrorHead + QStringLiteral("Cannot GetScript");
        return false;
    }
    if (!functions_.contains(function)) {
        return false;
    }
    // Name and arguments travel as JSON strings, so no text can break out of the call.
    const QString script = QStringLiteral("(function(f, a) { return typeof window[f] === 'function'"
                                          " ? window[f].apply(window, a) : undefined; })(%1, %2)")
                               .arg(jsonText(function), jsonText(QJsonArray::fromStringList(args)));
    if (result) {
        document_->runJavaScript(script, QWebEngineScript::MainWorld, result);
    } else {
        document_->runJavaScript(script, QWebEngineScript::MainWorld);
    }
    return true;
}

} // namespace kivo::map
