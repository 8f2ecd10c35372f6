/*
 * Sends GET requests in a loop, one per address, until an answer is final or a redirect is
 * refused. While the local event loop runs, signal handlers collect the body, and on trouble they
 * only set a flag and abort the reply. The checks after the loop turn those flags into a result,
 * and their order matters because an abort also shows up as an error of the reply. One clock spans
 * the passes, so redirects share the total time.
 */
#include "framework/os/HttpGet.h"

#include "framework/core/CodePage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace
{

bool IsWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// The caller passes the first address as from, not the previous hop, so a chain cannot drift away
// from it step by step.
bool RedirectAllowed(const QUrl& from, const QUrl& to, HttpRedirects policy)
{
    if (to.host().isEmpty())
        return false;
    if (policy == HttpRedirects::HttpsOnly)
        return to.scheme().toLower() == QLatin1String("https");
    // A port left out is the scheme's own: "http://host/" and
    // "http://host:80/" are one origin.
    const int nDefault = from.scheme().toLower() == QLatin1String("https") ? 443 : 80;
    return to.scheme().toLower() == from.scheme().toLower() && to.host().toLower() == from.host().toLower() &&
           to.port(nDefault) == from.port(nDefault);
}

} // namespace

HttpGetFailure HttpGetBytes(const CString& strAddress, std::vector<BYTE>& bytes, int& nStatus,
                            const HttpGetOptions& options)
{
    // Cleared before the first return, so a failure leaves no bytes of an earlier call.
    bytes.clear();
    nStatus = 0;
    QUrl url(ToQString(strAddress).trimmed(), QUrl::StrictMode);
    if (QCoreApplication::instance() == nullptr || !IsWebAddress(url))
        return HttpGetFailure::BadAddress;
    const QUrl origin = url;
    // Compared as unsigned before the cast, so a huge cap becomes 0x7FFFFFFF rather than a
    // negative number, and nMax + 1 cannot overflow.
    const qint64 nMax = static_cast<qint64>(std::min<ULONGLONG>(options.nMaxBytes, 0x7FFFFFFFull));

    QNetworkAccessManager manager;
    if (options.bSystemProxy)
    {
        // Chosen for the first address and kept for the redirects that follow.
        const QList<QNetworkProxy> proxies = QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(url));
        if (!proxies.isEmpty())
            manager.setProxy(proxies.first());
    }
    QElapsedTimer clock;
    clock.start();
    // nRedirects counts the redirects already followed, so a limit of 5 allows six requests.
    for (int nRedirects = 0;; ++nRedirects)
    {
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        if (options.nIdleMs > 0)
            request.setTransferTimeout(options.nIdleMs);
        QNetworkReply* pReply = manager.get(request);
        QByteArray body;
        bool bTooLarge = false;
        bool bCut = false;
        bool bTimedOut = false;
        QEventLoop loop;
        // Only what has arrived: a read asked for the whole cap would reserve
        // it on every arrival.
        const auto takeUpTo = [&](qint64 nLimit) {
            // With 90 bytes held, a limit of 100 and 30 waiting, only 10 are read.
            const qint64 n = std::min(nLimit - static_cast<qint64>(body.size()), pReply->bytesAvailable());
            if (n > 0)
                body += pReply->read(n);
        };
        QObject::connect(pReply, &QNetworkReply::metaDataChanged, [&] {
            // An answer without a length gives 0 and passes here; readyRead then enforces the cap
            // on what arrives.
            const qlonglong nLength = pReply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
            if (!options.bCutAtMax && nLength > nMax)
            {
                bTooLarge = true;
                pReply->abort();
            }
        });
        QObject::connect(pReply, &QNetworkReply::readyRead, [&] {
            if (bTooLarge || bCut)
                return;
            if (options.bCutAtMax)
            {
                takeUpTo(nMax);
                // A body of exactly nMax bytes also ends here, as nothing after it would be kept.
                if (body.size() >= nMax)
                {
                    bCut = true;
                    pReply->abort();
                }
                return;
            }
            // One byte past the cap is enough to know.
            takeUpTo(nMax + 1);
            if (body.size() > nMax)
            {
                bTooLarge = true;
                pReply->abort();
            }
        });
        QObject::connect(pReply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, [&] {
            bTimedOut = true;
            pReply->abort();
        });
        // After 12000 of 60000 ms, 48000 remain for this pass; time already used up still gives a
        // valid 1 ms timer.
        deadline.start(static_cast<int>(std::max<qint64>(1, options.nTotalMs - clock.elapsed())));
        // A reply that has already finished will not emit finished again, and the loop would then
        // wait for the deadline.
        if (!pReply->isFinished())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        deadline.stop();
        // Picks up bytes still waiting in the reply; after an abort or an error the body stays as
        // it was.
        if (!bTooLarge && !bCut && !bTimedOut && pReply->error() == QNetworkReply::NoError)
            takeUpTo(options.bCutAtMax ? nMax : nMax + 1);
        const QNetworkReply::NetworkError error = pReply->error();
        nStatus = pReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QUrl target = pReply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        delete pReply;

        // A body cut at the cap is a whole answer as far as it goes.
        if (bTooLarge || (!bCut && body.size() > nMax))
            return HttpGetFailure::TooLarge;
        // Cutting the body aborts the reply too, so bCut has to be ruled out before a cancelled
        // operation can mean a timeout.
        if (!bCut &&
            (bTimedOut || error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError))
            return HttpGetFailure::TimedOut;
        if (nStatus >= 300 && nStatus < 400 && target.isValid())
        {
            if (nRedirects >= options.nMaxRedirects)
                return HttpGetFailure::TooManyRedirects;
            const QUrl next = url.resolved(target);
            if (!RedirectAllowed(origin, next, options.redirects))
                return HttpGetFailure::UnsafeRedirect;
            url = next;
            continue;
        }
        if (nStatus == 0)
            return HttpGetFailure::Connection;
        // Tested before the general error, since Qt reports answers such as 404 as errors too and
        // they belong under Status.
        if (nStatus != 200)
            return HttpGetFailure::Status;
        // The status was 200, but the transfer broke off before the body was complete.
        if (!bCut && error != QNetworkReply::NoError)
            return HttpGetFailure::Connection;
        // On success the status is handed back as 0, not 200.
        nStatus = 0;
        bytes.assign(body.begin(), body.end());
        return HttpGetFailure::None;
    }
}
