#include "app/viewer/ResultFiles.h"

#include "core/ResultLayout.h"

#include <QFile>

#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane {

namespace {

// The first echo label up to and including its "=": what every result file begins with.
constexpr std::string_view ResultHeadSignature() {
    const std::string_view label = layout::kEchoLines[0].label;
    return label.substr(0, label.rfind('=') + 1);
}

} // namespace

QString DisplayName(const QByteArray& nativeName) {
    return QFile::decodeName(nativeName);
}

QString EscapedName(const QByteArray& nativeName) {
    if (IsDecodable(nativeName))
        return DisplayName(nativeName);
    // Decode piece by piece: the longest valid run, then one invalid byte as \xNN.
    QString text;
    qsizetype start = 0;
    while (start < nativeName.size()) {
        qsizetype end = nativeName.size();
        while (end > start && !IsDecodable(nativeName.mid(start, end - start)))
            --end;
        if (end > start) {
            text += DisplayName(nativeName.mid(start, end - start));
            start = end;
        } else {
            text += QStringLiteral("\\x%1").arg(static_cast<unsigned char>(nativeName[start]), 2,
                                                16, QLatin1Char('0'));
            ++start;
        }
    }
    return text;
}

bool IsDecodable(const QByteArray& nativeName) {
    return QFile::encodeName(QFile::decodeName(nativeName)) == nativeName;
}

QByteArray AbsoluteNativePath(const QByteArray& path) {
    QByteArray absolute = path;
    if (!absolute.startsWith('/')) {
        std::unique_ptr<char, decltype(&std::free)> here(::getcwd(nullptr, 0), &std::free);
        if (here)
            absolute = QByteArray(here.get()) + '/' + absolute;
    }
    // Drop "." and empty parts and resolve ".." textually, as a shell's "cd -L" would.
    QList<QByteArray> parts;
    for (const QByteArray& part : absolute.split('/')) {
        if (part.isEmpty() || part == ".")
            continue;
        if (part == "..") {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts.append(part);
    }
    return '/' + parts.join('/');
}

QByteArray FileKey(const QByteArray& nativePath) {
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(nativePath.constData(), nullptr),
                                                     &std::free);
    return real ? QByteArray(real.get()) : AbsoluteNativePath(nativePath);
}

bool LooksLikeResultHead(const QByteArray& head) {
    constexpr std::string_view signature = ResultHeadSignature();
    return head.startsWith(QByteArrayView(signature.data(), qsizetype(signature.size())));
}

bool LooksLikeResultFile(const QByteArray& nativePath) {
    struct stat status {};
    if (::stat(nativePath.constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    const int fd = ::open(nativePath.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[64];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    return got > 0 && LooksLikeResultHead(QByteArray(buffer, got));
}

} // namespace quorvane
