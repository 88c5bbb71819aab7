#include "datadiff.h"

namespace {

// Steps a running date back by whole periods of n months while it stays on or after the
// earlier date; leaves the running date on the last step that did.
class ContadorDePeriodos {
public:
    ContadorDePeriodos(const QDate &posterior, const QDate &anterior)
        : m_corrente(posterior), m_anterior(anterior)
    {
    }

    int ContaPeriodos(int n)
    {
        int contagem = 0;
        do {
            // addMonths keeps the day, or takes the last day of a shorter month.
            m_corrente = m_corrente.addMonths(-n);
            ++contagem;
        } while (!(m_corrente < m_anterior));
        m_corrente = m_corrente.addMonths(n);
        return contagem - 1;
    }

    QDate corrente() const { return m_corrente; }

private:
    QDate m_corrente;
    QDate m_anterior;
};

} // namespace

void DiferencaDatas(int &anos, int &meses, int &dias, const QDate &posterior, const QDate &anterior)
{
    if (!(posterior > anterior)) {
        anos = 0;
        meses = 0;
        dias = 0;
        return;
    }
    ContadorDePeriodos contador(posterior, anterior);
    anos = contador.ContaPeriodos(12);
    meses = contador.ContaPeriodos(1);
    dias = int(anterior.daysTo(contador.corrente()));
}
