#include "platform/report/PrintQueue.h"

#include "platform/core/IoError.h"

#ifdef R208_HAVE_CUPS
#include <cups/cups.h>
#endif

#include <QFile>

#include <memory>

namespace r208::report {

namespace {

QString serverText(const char* text) {
    return text ? QString::fromUtf8(text).trimmed() : QString();
}

QString missingQueueMessage(const QString& name) {
    if (name.isEmpty()) {
        return QStringLiteral("Nenhuma impressora disponível para imprimir o relatório: o servidor de "
                              "impressão não tem impressora padrão");
    }
    return QStringLiteral("A impressora \"%1\" não existe no servidor de impressão (pode ter sido removida). "
                          "O relatório não foi impresso; escolha outra impressora.")
        .arg(name);
}

} // namespace

PrintQueue::PrintQueue(QString name, bool accepting, bool stopped, QString stateMessage)
    : name_(std::move(name))
    , accepting_(accepting)
    , stopped_(stopped)
    , stateMessage_(std::move(stateMessage)) {}

#ifdef R208_HAVE_CUPS

bool PrintQueue::available() {
    return true;
}

PrintQueue PrintQueue::find(const QString& name) {
    // "QUEUE/INSTANCE" names a user's saved set of options for that queue (lpoptions -p); the
    // job goes to the queue.
    const QString queueName = name.section(QLatin1Char('/'), 0, 0);
    const QByteArray wanted = queueName.toUtf8();
    const QByteArray instance = name.section(QLatin1Char('/'), 1).toUtf8();
    // Asks the server itself for this queue: a name it does not know gives none, never another.
    const std::unique_ptr<cups_dest_t, void (*)(cups_dest_t*)> dest(
        cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.isEmpty() ? nullptr : wanted.constData(),
                         instance.isEmpty() ? nullptr : instance.constData()),
        [](cups_dest_t* found) { cupsFreeDests(1, found); });
    if (!dest ||
        (!name.isEmpty() && QString::fromUtf8(dest->name).compare(queueName, Qt::CaseInsensitive) != 0)) {
        throw IoError(missingQueueMessage(name));
    }
    const auto option = [&](const char* key) {
        return serverText(cupsGetOption(key, dest->num_options, dest->options));
    };
    const QString accepting = option("printer-is-accepting-jobs");
    const bool stopped = option("printer-state") == QLatin1String("5");
    return PrintQueue(QString::fromUtf8(dest->name),
                      accepting.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0, stopped,
                      option("printer-state-message"));
}

int PrintQueue::submit(const QString& pdfFileName, const QString& title, int copies,
                       const QString& paper) const {
    const QByteArray queue = name_.toUtf8();
    const QByteArray file = QFile::encodeName(pdfFileName);
    const QByteArray jobTitle = title.toUtf8();
    cups_option_t* options = nullptr;
    int optionCount = 0;
    optionCount =
        cupsAddOption("copies", QByteArray::number(std::max(copies, 1)).constData(), optionCount, &options);
    optionCount = cupsAddOption("sides", "one-sided", optionCount, &options);
    if (!paper.isEmpty()) {
        optionCount = cupsAddOption("media", paper.toUtf8().constData(), optionCount, &options);
    }
    optionCount = cupsAddOption("document-format", CUPS_FORMAT_PDF, optionCount, &options);
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.constData(), file.constData(),
                                   jobTitle.constData(), optionCount, options);
    cupsFreeOptions(optionCount, options);
    if (job <= 0) {
        throw IoError(QStringLiteral("O servidor de impressão recusou o relatório na impressora \"%1\": %2. "
                                     "O relatório não foi impresso.")
                          .arg(name_, serverText(cupsLastErrorString())));
    }
    return job;
}

#else

bool PrintQueue::available() {
    return false;
}

PrintQueue PrintQueue::find(const QString& name) {
    throw IoError(missingQueueMessage(name));
}

int PrintQueue::submit(const QString&, const QString&, int, const QString&) const {
    throw IoError(QStringLiteral("Este sistema não envia trabalhos ao servidor de impressão diretamente"));
}

#endif

void PrintQueue::checkReady() const {
    const QString reason = stateMessage_.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(stateMessage_);
    if (!accepting_) {
        throw IoError(
            QStringLiteral("A impressora \"%1\" não está aceitando trabalhos%2. O relatório não foi "
                           "impresso.")
                .arg(name_, reason));
    }
    if (stopped_) {
        throw IoError(QStringLiteral("A impressora \"%1\" está parada%2. O relatório não foi impresso.")
                          .arg(name_, reason));
    }
}

} // namespace r208::report
