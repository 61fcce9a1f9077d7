#include "devserver/TokenBucket.h"

#include <algorithm>

TokenBucket::TokenBucket(double burst, double perSecond) : m_burst(burst), m_perSecond(perSecond), m_tokens(burst)
{
    m_clock.start();
}

double TokenBucket::tokensNow() const
{
    return std::min(m_burst, m_tokens + double(m_clock.nsecsElapsed()) / 1e9 * m_perSecond);
}

bool TokenBucket::hasToken() const
{
    return tokensNow() >= 1.0;
}

bool TokenBucket::isFull() const
{
    return tokensNow() >= m_burst;
}

bool TokenBucket::take()
{
    if (!hasToken()) {
        // Brought up to date all the same, so that a long wait is not counted again later.
        m_tokens = tokensNow();
        m_clock.restart();
        return false;
    }
    spend();
    return true;
}

void TokenBucket::spend()
{
    m_tokens = std::max(tokensNow() - 1.0, -m_burst);
    m_clock.restart();
}
