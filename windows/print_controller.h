#pragma once
// Printing the main window's chart: the printer of the session and its
// setup, the page, and a PDF file offered when the page cannot be printed.

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QPrinter;

namespace sarvelo::windows {

class OrvanHOR;

class PrintController : public QObject {
    Q_OBJECT
public:
    explicit PrintController(OrvanHOR& window);
    ~PrintController() override;

    /// The printer of this session: chosen in Printer Setup, used by Print.
    [[nodiscard]] QPrinter& Printer();

    /// The chart of the shown moment on the current printer, then the screen
    /// wheel again. Without a usable printer the page is offered as a PDF
    /// file instead.
    void Print();
    /// The printer, paper and orientation for this session.
    void PrinterSetup();

    /// Asks where to save the chart as a PDF when it cannot be printed,
    /// starting from `suggested`; an empty answer cancels. A file dialog by
    /// default.
    std::function<QString(const QString& suggested)> ChoosePdfFile;

private:
    void OfferPdf(bool noPrinter);

    OrvanHOR& m_window;
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace sarvelo::windows
