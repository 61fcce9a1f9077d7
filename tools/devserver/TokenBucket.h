#pragma once

#include <QElapsedTimer>

// A budget that allows a burst and then a steady rate: it holds up to `burst` tokens, each use
// takes one, and they come back at `perSecond`.
class TokenBucket
{
public:
    TokenBucket(double burst, double perSecond);

    // Takes a token when there is one.
    bool take();
    // Takes a token even when there is none, so that the budget owes it.
    void spend();
    // Whether a token is there to take, without taking it.
    bool hasToken() const;
    // Whether the budget has come back in full: nothing would change if it were forgotten.
    bool isFull() const;

private:
    double tokensNow() const;

    double m_burst;
    double m_perSecond;
    double m_tokens;
    QElapsedTimer m_clock; // since m_tokens was last brought up to date
};
