// The even split of a table's rows or columns: n parts of a whole (10000
// for shares), the remainder handed out as single units spread along the
// run, and the last part taking whatever is left so that the parts always
// add up to the whole. New tables, reset tables, the layout of rows without
// shares and equalising all split this one way, so a table split twice the
// same way gets the same shares.
#pragma once

class CShareSplit
{
public:
    static constexpr int Whole = 10000;

    explicit CShareSplit(int n, int nWhole = Whole)
        : m_n(n > 0 ? n : 1), m_whole(nWhole), m_q(nWhole / m_n), m_rest(nWhole - m_n * m_q),
          m_step(m_rest ? m_n * 100 / m_rest : 0)
    {
        Restart();
    }

    void Restart()
    {
        m_i = 0;
        m_next = m_step;
        m_given = 0;
    }

    // The next part, in order from the first; past the last it answers 0.
    int Next()
    {
        int nPart = 0;
        if (m_i == m_n - 1)
            nPart = m_whole - m_given;
        else if (m_i < m_n - 1)
        {
            nPart = m_q;
            if (m_rest != 0 && m_i == m_next / 100)
            {
                ++nPart;
                m_next += m_step;
            }
        }
        ++m_i;
        m_given += nPart;
        return nPart;
    }

private:
    int m_n;
    int m_whole;
    int m_q;
    int m_rest;
    int m_step;
    int m_i = 0;
    int m_next = 0;
    int m_given = 0;
};
