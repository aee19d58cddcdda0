#include "windows/print_controller.h"

#include "platform/qt/file_dialogs.h"
#include "session/application.h"
#include "session/clock_context.h"
#include "windows/OrvanHOR.h"
#include "windows/print_chart.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>

namespace sarvelo::windows {

namespace {

// The busy pointer for one piece of work, restored however it ends.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace

PrintController::PrintController(OrvanHOR& window) : QObject(&window), m_window(window) {}

PrintController::~PrintController() = default;

QPrinter& PrintController::Printer()
{
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // The chart is laid out on the whole sheet.
        m_printer->setFullPage(true);
    }
    return *m_printer;
}

void PrintController::Print()
{
    bool printed = false;
    bool noPrinter = false;
    {
        BusyCursor busy;
        if (!m_window.ComputeChart())
            return;
        QPrinter& printer = Printer();
        // Without a print system Qt makes the printer a PDF writer with no
        // file: that too is no printer.
        noPrinter = printer.outputFormat() == QPrinter::NativeFormat
                        ? printer.printerName().isEmpty() || QPrinterInfo::availablePrinters().isEmpty()
                        : printer.outputFileName().isEmpty();
        if (!noPrinter)
            printed = PrintChart(printer, m_window.PrintedData(), m_window.PrintedStyle(), m_window.WheelScreen(),
                                 m_window.BodyMarks);
    }
    // The screen wheel and its marks again.
    m_window.RedrawChart();
    if (!printed)
        OfferPdf(noPrinter);
}

void PrintController::OfferPdf(bool noPrinter)
{
    session::ClockContext& ctx = m_window.Context();
    if (ctx.prompts)
        ctx.prompts->Message(noPrinter ? "No printer is set up. The chart can be saved as a PDF file instead."
                                       : "The chart could not be printed. It can be saved as a PDF file instead.");
    const ephemeris::ChartRecord& c = m_window.ChartData().chart;
    // In the folder last saved to, or the documents folder.
    const QString suggested =
        QDir(platform::DialogStartFolder(ctx.settings.LastFolder))
            .filePath(QStringLiteral("Chart %1-%2-%3.pdf")
                          .arg(c.year, 4, 10, QLatin1Char('0'))
                          .arg(c.month, 2, 10, QLatin1Char('0'))
                          .arg(c.day, 2, 10, QLatin1Char('0')));
    // A file that cannot be written is said as an error, and the file
    // dialog comes back until a file is written or the user cancels.
    QString file = suggested;
    for (;;) {
        file = ChoosePdfFile ? ChoosePdfFile(file)
                             : QFileDialog::getSaveFileName(&m_window, QString::fromUtf8(session::kApplicationTitle), file,
                                                            QStringLiteral("PDF files (*.pdf)"));
        if (file.isEmpty())
            return;
        QString error;
        bool saved = false;
        {
            BusyCursor busy;
            QSaveFile out(file);
            if (!out.open(QIODevice::WriteOnly))
                error = out.errorString();
            else
                saved = WriteChartPdf(out, Printer().pageLayout(), m_window.PrintedData(), m_window.PrintedStyle(),
                                      m_window.WheelScreen(), m_window.BodyMarks, error);
        }
        m_window.RedrawChart();
        if (saved) {
            ctx.RememberSaveFolder(QFileInfo(file).absolutePath().toStdString());
            return;
        }
        // The dialog comes back in the nearest folder that exists, with the name chosen.
        const QFileInfo chosen(file);
        QString folder = chosen.absolutePath();
        if (!QFileInfo(folder).isDir()) {
            error = QStringLiteral("the folder %1 does not exist").arg(folder);
            while (!QFileInfo(folder).isDir() && folder != QFileInfo(folder).path())
                folder = QFileInfo(folder).path();
        }
        QMessageBox box(QMessageBox::Critical, QString::fromUtf8(session::kApplicationTitle),
                        QStringLiteral("The chart could not be saved to %1: %2.").arg(file, error), QMessageBox::Ok,
                        &m_window);
        box.setInformativeText(QStringLiteral("Choose another file or folder."));
        box.setObjectName(QStringLiteral("pdfError"));
        box.exec();
        file = QDir(folder).filePath(chosen.fileName());
    }
}

void PrintController::PrinterSetup()
{
    QPrintDialog dialog(&Printer(), &m_window);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setWindowTitle(QStringLiteral("Printer Setup"));
    dialog.exec(); // a cancel keeps the printer as it was
    m_window.show();
    m_window.raise();
    m_window.activateWindow();
}

} // namespace sarvelo::windows
