#include "battle/statements/StatementFactory.h"

#include "battle/statements/Statement0.h"

// Each statement joins the battle as soon as its header exists; a missing one leaves its slot empty and
// the battle skips it. Every statement class has a default constructor that passes its own number.
#if __has_include("battle/statements/Statement1.h")
#include "battle/statements/Statement1.h"
#define ZX_STATEMENT_1 Statement1
#endif
#if __has_include("battle/statements/Statement2.h")
#include "battle/statements/Statement2.h"
#define ZX_STATEMENT_2 Statement2
#endif
#if __has_include("battle/statements/Statement3.h")
#include "battle/statements/Statement3.h"
#define ZX_STATEMENT_3 Statement3
#endif
#if __has_include("battle/statements/Statement4.h")
#include "battle/statements/Statement4.h"
#define ZX_STATEMENT_4 Statement4
#endif
#if __has_include("battle/statements/Statement5.h")
#include "battle/statements/Statement5.h"
#define ZX_STATEMENT_5 Statement5
#endif
#if __has_include("battle/statements/Statement6.h")
#include "battle/statements/Statement6.h"
#define ZX_STATEMENT_6 Statement6
#endif
#if __has_include("battle/statements/Statement7.h")
#include "battle/statements/Statement7.h"
#define ZX_STATEMENT_7 Statement7
#endif
#if __has_include("battle/statements/Statement8.h")
#include "battle/statements/Statement8.h"
#define ZX_STATEMENT_8 Statement8
#endif
#if __has_include("battle/statements/Statement9.h")
#include "battle/statements/Statement9.h"
#define ZX_STATEMENT_9 Statement9
#endif
#if __has_include("battle/statements/Statement10.h")
#include "battle/statements/Statement10.h"
#define ZX_STATEMENT_10 Statement10
#endif
#if __has_include("battle/statements/Statement11.h")
#include "battle/statements/Statement11.h"
#define ZX_STATEMENT_11 Statement11
#endif
#if __has_include("battle/statements/Statement12.h")
#include "battle/statements/Statement12.h"
#define ZX_STATEMENT_12 Statement12
#endif

StatementBase* createStatement(int n)
{
    switch (n) {
    case 0:
        return new Statement0();
#ifdef ZX_STATEMENT_1
    case 1:
        return new ZX_STATEMENT_1();
#endif
#ifdef ZX_STATEMENT_2
    case 2:
        return new ZX_STATEMENT_2();
#endif
#ifdef ZX_STATEMENT_3
    case 3:
        return new ZX_STATEMENT_3();
#endif
#ifdef ZX_STATEMENT_4
    case 4:
        return new ZX_STATEMENT_4();
#endif
#ifdef ZX_STATEMENT_5
    case 5:
        return new ZX_STATEMENT_5();
#endif
#ifdef ZX_STATEMENT_6
    case 6:
        return new ZX_STATEMENT_6();
#endif
#ifdef ZX_STATEMENT_7
    case 7:
        return new ZX_STATEMENT_7();
#endif
#ifdef ZX_STATEMENT_8
    case 8:
        return new ZX_STATEMENT_8();
#endif
#ifdef ZX_STATEMENT_9
    case 9:
        return new ZX_STATEMENT_9();
#endif
#ifdef ZX_STATEMENT_10
    case 10:
        return new ZX_STATEMENT_10();
#endif
#ifdef ZX_STATEMENT_11
    case 11:
        return new ZX_STATEMENT_11();
#endif
#ifdef ZX_STATEMENT_12
    case 12:
        return new ZX_STATEMENT_12();
#endif
    default:
        return nullptr;
    }
}
