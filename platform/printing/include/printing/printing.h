#pragma once
// The print service: the system print dialog for a PDF document.
//
// The document is asked for through a layout callback once the user has chosen
// where it goes, with the page format the dialog proposes (callers may ignore it).
// Printing to a PDF file of the dialog's own writes the callback's bytes unchanged;
// printing to a printer draws the document's pages onto it, each page on paper of its
// own size, from the document's own layout when pdf::Document made the bytes. A system
// printer that prints to a file (Windows' "Print to file", "Microsoft Print to PDF") is
// a printer like any other: the system asks for the file when the printing starts.
#include <QByteArray>
#include <lumeron/lumeron_c.h>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <type_traits>

#include "pdf/pdf.h"

class QPagedPaintDevice;
class QPrintDialog;

namespace lumeron {
class Messenger;
class Registrar;
}  // namespace lumeron

namespace printing {

using LayoutCallback = std::function<QCoro::Task<QByteArray>(pdf::PageFormat)>;

// The job name a document gets when its caller gives none.
inline constexpr const char* kDefaultJobName = "Document";

// The channel of the print service between the app module and the host.
inline constexpr const char* kChannel = "quarnel/printing";

// What became of a document handed to the print service.
enum class Outcome {
    Printed,    // printed, or written to the file chosen
    Cancelled,  // the dialog was cancelled, or went away with its window
    Failed,     // the document could not be made, written or printed
    NoPrinter,  // the system has no printer to offer (Windows with none installed): nothing shown
};

// Opens the print dialog and completes when the dialog has been dealt with. The event
// loop keeps turning where the system lets it: Windows runs its own dialog to its end
// inside the call that opens it. An exception thrown by the callback reaches the
// awaiting caller. Goes through the host's print service when the running engine has
// one, else opens the dialog here.
QCoro::Task<Outcome> layoutPdf(LayoutCallback onLayout, QString jobName = {});
// The same through the print service on this messenger.
QCoro::Task<Outcome> layoutPdf(lumeron::Messenger& messenger, LayoutCallback onLayout, QString jobName = {});

// The same with a callback that gives the bytes at once.
template <typename F>
    requires std::is_invocable_r_v<QByteArray, F, pdf::PageFormat>
LayoutCallback layoutNow(F onLayout) {
    return [f = std::move(onLayout)](pdf::PageFormat format) -> QCoro::Task<QByteArray> { co_return f(format); };
}
template <typename F>
    requires std::is_invocable_r_v<QByteArray, F, pdf::PageFormat>
QCoro::Task<Outcome> layoutPdf(F onLayout, QString jobName = {}) {
    return layoutPdf(layoutNow(std::move(onLayout)), std::move(jobName));
}
template <typename F>
    requires std::is_invocable_r_v<QByteArray, F, pdf::PageFormat>
QCoro::Task<Outcome> layoutPdf(lumeron::Messenger& messenger, F onLayout, QString jobName = {}) {
    return layoutPdf(messenger, layoutNow(std::move(onLayout)), std::move(jobName));
}

// Service side, registered by the host: answers "openDialog" (the dialog, parented to
// the engine's view; the answer carries the chosen page format and a job number, or
// says that no printer is installed),
// "print" (the job's PDF bytes: written or printed, true on success) and "abandon".
void registerWithRegistrar(lumeron::Registrar& registrar);

// Which rasteriser draws the pages of PDF bytes not made here: Qt's PDF module when it
// was built in, else poppler's pdftoppm; or pdftoppm always.
enum class Renderer { Best, Poppler };

// Draws the pages of PDF bytes onto a paged device (a printer), each page on paper of its
// own size: a document that pdf::Document saved here from its own layout, other bytes
// rasterised at the device's resolution capped at maxDpi (where a rasteriser is installed).
// False when the bytes are no readable PDF.
bool drawPdfPages(const QByteArray& pdf, QPagedPaintDevice& device, int maxDpi = 300,
                  Renderer renderer = Renderer::Best);

// Test seam: when set, the hook is given the open dialog in place of a person (on
// the next turn of the event loop) and answers it, for example with one of the
// answers below. Pass an empty function to go back to the user. Qt's own dialog
// only: Windows' dialog has ended before the hook could run, and is answered as a
// person does, through its window.
void setDialogHook(std::function<void(QPrintDialog&)> hook);
// Answers: print to a PDF file at the path, or cancel.
void answerPrintToFile(QPrintDialog& dialog, const QString& path);
void answerCancel(QPrintDialog& dialog);

}  // namespace printing

// The registration of the print service by the registrar's handle, as the Windows host calls it.
extern "C" void PrintingPluginRegisterWithRegistrar(LumeronRegistrarRef registrar);
