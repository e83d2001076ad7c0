#include "app/viewer/ResultFiles.h"

#include "core/ResultLayout.h"
#include "core/StudySummary.h"

#include <QFile>

#include <algorithm>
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

// The first `size` bytes of the file at `nativePath`, fewer when it is shorter; nothing when
// it cannot be read or is not a regular file.
QByteArray FileHead(const QByteArray& nativePath, int size) {
    struct stat status {};
    if (::stat(nativePath.constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return {};
    const int fd = ::open(nativePath.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray head(size, '\0');
    const ssize_t got = ::read(fd, head.data(), std::size_t(size));
    ::close(fd);
    head.truncate(got > 0 ? qsizetype(got) : 0);
    return head;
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

QStringList DistinctNames(const QList<QByteArray>& nativePaths) {
    QList<QList<QByteArray>> parts;
    for (const QByteArray& path : nativePaths) {
        QList<QByteArray> split = path.split('/');
        split.removeAll(QByteArray());
        parts.append(split);
    }
    QList<int> depth(nativePaths.size(), 1);
    const auto nameOf = [&](qsizetype i) {
        const QList<QByteArray>& p = parts[i];
        const qsizetype d = std::min<qsizetype>(depth[i], p.size());
        return DisplayName(p.mid(p.size() - d).join('/'));
    };
    for (;;) {
        QStringList names;
        for (qsizetype i = 0; i < nativePaths.size(); ++i)
            names.append(nameOf(i));
        // Every name shared by two files takes one folder more, in each of them.
        bool lengthened = false;
        for (qsizetype i = 0; i < names.size(); ++i)
            if (names.count(names[i]) > 1 && depth[i] < parts[i].size()) {
                ++depth[i];
                lengthened = true;
            }
        if (!lengthened)
            return names;
    }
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
    return LooksLikeResultHead(FileHead(nativePath, 64));
}

bool LooksLikeStudyFile(const QByteArray& nativePath) {
    const QByteArray head = FileHead(nativePath, 64);
    return LooksLikeStudyHead(std::string_view(head.constData(), std::size_t(head.size())));
}

} // namespace quorvane
