#include "HostWindow.h"

#include "ModuleLibrary.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <cmath>

HostWindow::HostWindow(ModuleLibrary& module, QWidget* parent)
    : QMainWindow(parent)
    , module_(module)
    , company_(new QLineEdit(this)) {
    setWindowTitle(QStringLiteral("ERP"));
    QMenu* reports = menuBar()->addMenu(QStringLiteral("Relatórios"));
    reports->addAction(QStringLiteral("R208 - Relatório Sustentabilidade"), this,
                       [this] { openReport(true); });
    reports->addAction(QStringLiteral("R208 - Relatório Sustentabilidade (janela independente)"), this,
                       [this] { openReport(false); });
    QMenu* lookUps = menuBar()->addMenu(QStringLiteral("Pesquisas"));
    lookUps->addAction(QStringLiteral("Produtores"), this, [this] { lookUpProducer(); });
    lookUps->addAction(QStringLiteral("Linhas de produção"), this, [this] { lookUpProductionLines(); });

    auto* central = new QWidget(this);
    auto* layout = new QFormLayout(central);
    company_->setObjectName(QStringLiteral("company"));
    company_->setPlaceholderText(QStringLiteral("código"));
    auto* apply = new QPushButton(QStringLiteral("Definir empresa"), central);
    layout->addRow(QStringLiteral("Empresa:"), company_);
    layout->addRow(QString(), apply);
    setCentralWidget(central);
    connect(apply, &QPushButton::clicked, this, &HostWindow::applyCompany);
    connect(company_, &QLineEdit::returnPressed, this, &HostWindow::applyCompany);
    resize(480, 160);
}

void HostWindow::openReport(bool modal) {
    showModuleError(module_.openReport(modal));
}

void HostWindow::lookUpProducer() {
    std::optional<QString> producer;
    const QString error = module_.lookUpProducer(producer);
    if (!error.isEmpty()) {
        showModuleError(error);
        return;
    }
    QMessageBox::information(this, windowTitle(),
                             producer ? QStringLiteral("Produtor escolhido: %1").arg(*producer)
                                      : QStringLiteral("Nenhum produtor escolhido."));
}

void HostWindow::lookUpProductionLines() {
    std::optional<QStringList> lines;
    const QString error = module_.lookUpProductionLines(lines);
    if (!error.isEmpty()) {
        showModuleError(error);
        return;
    }
    QString text = QStringLiteral("Pesquisa cancelada.");
    if (lines) {
        text = lines->isEmpty()
                   ? QStringLiteral("Nenhuma linha marcada.")
                   : QStringLiteral("Linhas escolhidas: %1").arg(lines->join(QStringLiteral(", ")));
    }
    QMessageBox::information(this, windowTitle(), text);
}

void HostWindow::applyCompany() {
    bool ok = false;
    const double company = company_->text().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(company)) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("Informe o código numérico da empresa."));
        return;
    }
    showModuleError(module_.setCompany(company));
}

void HostWindow::showModuleError(const QString& error) {
    if (!error.isEmpty()) {
        QMessageBox::critical(this, windowTitle(), error);
    }
}
