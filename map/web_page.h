#pragma once

#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <functional>

namespace kivo::map {

// The bridge into one window's page: calls a page function by name with text arguments.
// The document is the loaded page with the names of its script functions, so a call to a
// function the page lacks is refused at once and changes nothing.
class CWebPage {
public:
    using Result = std::function<void(const QVariant&)>;

    // Takes the page's document. A null page is refused and recorded in lastError.
    bool AttachDocument(QWebEnginePage* document, const QSet<QString>& functions);
    bool hasDocument() const { return !document_.isNull(); }

    // True when the call went to the page. The page runs it after this returns; its return
    // value goes to result, when one is given.
    bool CallScript(const QString& function, const Result& result = {});
    bool CallScript(const QString& function, const QString& arg1, const Result& result = {});
    bool CallScript(const QString& function, const QString& arg1, const QString& arg2,
                    const Result& result = {});
    bool CallScript(const QString& function, const QStringList& args, const Result& result = {});

    // The last failure, recorded only.
    const QString& lastError() const { return lastError_; }

private:
    QPointer<QWebEnginePage> document_;
    QSet<QString> functions_;
    QString lastError_;
};

// The script that lists the page's global functions, for AttachDocument.
QString functionListScript();

} // namespace kivo::map
