#include "platform/core/SystemErrorText.h"

#include <QFileDevice>

#include <cerrno>

namespace r208 {

namespace {

const char* portugueseText(int errorNumber) {
    switch (errorNumber) {
    case ENOSPC:
        return "Não há espaço livre no disco";
#ifdef EDQUOT
    case EDQUOT:
        return "A cota de disco do usuário se esgotou: não há espaço livre no disco para ele";
#endif
    case EFBIG:
        return "O arquivo atingiu o tamanho máximo permitido: não há espaço para gravá-lo por inteiro";
    case EACCES:
        return "Permissão negada";
    case EPERM:
        return "Operação não permitida";
    case EROFS:
        return "O sistema de arquivos só permite leitura";
    case ENOENT:
        return "O arquivo ou a pasta não existe";
    case ENOTDIR:
        return "Uma parte do caminho não é uma pasta";
    case EISDIR:
        return "O caminho é uma pasta, não um arquivo";
    case EEXIST:
        return "O arquivo já existe";
    case ENOTEMPTY:
        return "A pasta não está vazia";
    case EIO:
        return "Erro de entrada e saída no dispositivo";
    case EMFILE:
        return "Há arquivos abertos demais neste processo";
    case ENFILE:
        return "Há arquivos abertos demais no sistema";
    case ENAMETOOLONG:
        return "O nome do arquivo é longo demais";
    case EXDEV:
        return "O arquivo não pode ser movido para outro sistema de arquivos";
    case EBUSY:
        return "O arquivo ou o dispositivo está em uso";
#ifdef ETXTBSY
    case ETXTBSY:
        return "O arquivo é um programa em execução";
#endif
#ifdef ELOOP
    case ELOOP:
        return "Há links simbólicos demais no caminho";
#endif
    case ENXIO:
        return "O dispositivo ou endereço não existe";
    case ENODEV:
        return "O dispositivo não existe";
    case EINVAL:
        return "Argumento inválido";
    case EBADF:
        return "Descritor de arquivo inválido";
    case EAGAIN:
        return "Recurso temporariamente indisponível";
    case EINTR:
        return "A chamada ao sistema foi interrompida";
    case EPIPE:
        return "A outra ponta da comunicação foi fechada";
    case ENOMEM:
        return "Não há memória suficiente";
#ifdef ESTALE
    case ESTALE:
        return "O arquivo de rede não está mais disponível";
#endif
#ifdef ETIMEDOUT
    case ETIMEDOUT:
        return "O tempo de espera se esgotou";
#endif
#ifdef EOPNOTSUPP
    case EOPNOTSUPP:
        return "Operação não suportada";
#endif
    default:
        return nullptr;
    }
}

QString fileErrorKindText(QFileDevice::FileError error) {
    switch (error) {
    case QFileDevice::NoError:
        return {};
    case QFileDevice::ReadError:
        return QStringLiteral("Erro de leitura do arquivo");
    case QFileDevice::WriteError:
        return QStringLiteral("Erro de gravação do arquivo");
    case QFileDevice::FatalError:
        return QStringLiteral("Erro grave no acesso ao arquivo");
    case QFileDevice::ResourceError:
        return QStringLiteral("Faltam recursos do sistema (espaço em disco, memória ou arquivos abertos)");
    case QFileDevice::OpenError:
        return QStringLiteral("O arquivo não pôde ser aberto");
    case QFileDevice::AbortError:
        return QStringLiteral("A operação foi interrompida");
    case QFileDevice::TimeOutError:
        return QStringLiteral("O tempo de espera se esgotou");
    case QFileDevice::RemoveError:
        return QStringLiteral("O arquivo não pôde ser removido");
    case QFileDevice::RenameError:
        return QStringLiteral("O arquivo não pôde ser renomeado");
    case QFileDevice::PositionError:
        return QStringLiteral("A posição no arquivo não pôde ser mudada");
    case QFileDevice::ResizeError:
        return QStringLiteral("O tamanho do arquivo não pôde ser mudado");
    case QFileDevice::PermissionsError:
        return QStringLiteral("Permissão negada");
    case QFileDevice::CopyError:
        return QStringLiteral("O arquivo não pôde ser copiado");
    case QFileDevice::UnspecifiedError:
        break;
    }
    return QStringLiteral("Erro desconhecido no acesso ao arquivo");
}

} // namespace

QString SystemErrorText::of(int errorNumber) {
    if (errorNumber == 0) {
        return {};
    }
    if (const char* text = portugueseText(errorNumber)) {
        return QString::fromUtf8(text);
    }
    return qt_error_string(errorNumber);
}

QString SystemErrorText::ofFile(const QFileDevice& file, int errorNumber) {
    if (errorNumber != 0) {
        return of(errorNumber);
    }
    return fileErrorKindText(file.error());
}

bool SystemErrorText::isOutOfSpace(int errorNumber) {
#ifdef EDQUOT
    if (errorNumber == EDQUOT) {
        return true;
    }
#endif
    return errorNumber == ENOSPC || errorNumber == EFBIG;
}

} // namespace r208
