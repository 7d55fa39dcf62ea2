#pragma once
// Runs work in a child process of its own and gives what it answered with the most memory it
// held beyond what it started with: the peak of its resident pages, reset when it starts. Linux
// only; the child shares the parent's pages until it writes them, so what the parent built for
// it does not count.
#include <QByteArray>
#include <QString>

#include <cstdio>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace prueba {

struct Medida {
    bool ok = false;   // the child ended and answered
    QString texto;     // its answer
    double picoMb = 0; // its peak resident memory over its start, in MiB
};

namespace detalle {
inline long kbDe(const char* campo) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char linea[256];
    long kb = -1;
    const size_t n = std::char_traits<char>::length(campo);
    while (std::fgets(linea, sizeof linea, f))
        if (std::char_traits<char>::compare(linea, campo, n) == 0) kb = std::strtol(linea + n, nullptr, 10);
    std::fclose(f);
    return kb;
}
}  // namespace detalle

// Memory figures mean nothing under the sanitizers, which keep freed memory and shadow the rest.
inline bool memoriaMedible() {
#if defined(__SANITIZE_ADDRESS__)
    return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return false;
#else
    return true;
#endif
#else
    return true;
#endif
}

inline Medida enHijo(const std::function<QString()>& trabajo) {
    int tubo[2];
    if (::pipe(tubo) != 0) return {};
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return {};
    if (pid == 0) {
        ::close(tubo[0]);
        // "5" resets the peak of resident memory to what is resident now.
        if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
            std::fputs("5", f);
            std::fclose(f);
        }
        const long base = detalle::kbDe("VmRSS:");
        const QByteArray texto = trabajo().toUtf8();
        const long pico = detalle::kbDe("VmHWM:");
        const QByteArray salida = QByteArray::number(qint64(pico - base)) + '\n' + texto;
        qsizetype hecho = 0;
        while (hecho < salida.size()) {
            const ssize_t n = ::write(tubo[1], salida.constData() + hecho, size_t(salida.size() - hecho));
            if (n <= 0) break;
            hecho += n;
        }
        ::_exit(0);
    }
    ::close(tubo[1]);
    QByteArray leido;
    char buf[4096];
    for (ssize_t n; (n = ::read(tubo[0], buf, sizeof buf)) > 0;) leido.append(buf, n);
    ::close(tubo[0]);
    int estado = 0;
    ::waitpid(pid, &estado, 0);
    Medida m;
    const qsizetype fin = leido.indexOf('\n');
    if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0 || fin < 0) return m;
    m.ok = true;
    m.picoMb = leido.left(fin).toDouble() / 1024.0;
    m.texto = QString::fromUtf8(leido.mid(fin + 1));
    return m;
}

}  // namespace prueba
