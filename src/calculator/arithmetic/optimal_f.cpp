#include "calculator/arithmetic/optimal_f.h"

#include "calculator/arithmetic/checked_math.h"
#include "core/progress.h"
#include "core/series/func_for_graph.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrom {

namespace {

// Beyond this the win count, and N minus it, no longer fit the 64-bit counters.
constexpr double WinCountLimit = 4611686018427387904.0; // 2^62

// One trade: t = C·f, then C = C + t·M, each rounded to a double. A capital that reaches zero or
// below is ruined and stays at 0: multiplying a debt by the next loss would turn it into a gain.
double ApplyTrade(double C, double f, double M) {
    const double t = checked::Mul(C, f);
    const double after = checked::Add(C, checked::Mul(t, M));
    return after <= 0.0 ? 0.0 : after;
}

} // namespace

const std::array<double, SweepPasses>& FractionGrid() {
    static const std::array<double, SweepPasses> Grid = [] {
        std::array<double, SweepPasses> grid{};
        double f = 0.0;
        for (double& value : grid) {
            value = f;
            f = checked::Add(f, SweepStep);
        }
        return grid;
    }();
    return Grid;
}

double WinProbability(double P) {
    return P / 100.0;
}

std::int64_t RoundedWinCount(int N, double p) {
    // N·p as an unevaluated sum hi + lo: the exact product, so 5 × 0.29999999999999998 is seen to
    // lie below 1.5 even though it rounds to 1.5 as a double.
    const double n = N;
    const double hi = n * p;
    if (!(std::fabs(hi) < WinCountLimit))
        throw EInvalidOp();
    const double lo = std::fma(n, p, -hi);
    const double r = std::nearbyint(hi); // ties to even in the default rounding mode
    const double e = hi - r;             // exact
    auto R = static_cast<std::int64_t>(r);
    if (e != 0.0) {
        // hi has a fraction, so |lo| is far below 0.5 and matters only when hi sits on a half.
        if (e == 0.5 && lo > 0.0)
            ++R;
        else if (e == -0.5 && lo < 0.0)
            --R;
    } else {
        // hi is an integer; for very large products lo may itself carry whole units or a half.
        const double rl = std::nearbyint(lo);
        const double el = lo - rl;
        R += static_cast<std::int64_t>(rl);
        if ((el == 0.5 || el == -0.5) && (R % 2 != 0))
            R += el > 0.0 ? 1 : -1;
    }
    return R;
}

namespace {

// What a sweep pass tells its TProgress while the TWR runs: the trades of the passes before it
// and of this one, out of the estimated trades of the whole sweep. A pass counts for no more than
// its estimate, so a pass longer than foreseen holds the fraction where the next pass starts.
struct TTradeMeter {
    TProgress* Progress;
    std::int64_t Base;
    std::int64_t Cap;
    std::int64_t Total;
    std::int64_t Trades = 0;

    void Report(std::int64_t Done) const { Progress->Report(Base + std::min(Done, Cap), Total); }
};

double RunTWR(int N, double f, double W, double L, double p, const TProgress* Progress,
              TTradeMeter* Meter) {
    const std::int64_t Wins = RoundedWinCount(N, p);
    const std::int64_t Losses = static_cast<std::int64_t>(N) - Wins;
    double C = 100.0;
    std::int64_t Trades = 0;
    // A pass that leaves the capital exactly as it was will do so every time (t rounds to the same
    // value again), so the rest of that phase is skipped: f = 0 with a huge count ends at once.
    const std::int64_t Both = std::max<std::int64_t>(0, std::min(Wins, Losses));
    for (std::int64_t i = 1; i <= Both; ++i) {
        if ((i & (ProgressCheckInterval - 1)) == 0) {
            if (Meter)
                Meter->Report(Trades);
            else if (Progress)
                Progress->CheckCancel();
        }
        const double Before = C;
        C = ApplyTrade(C, f, W);
        C = ApplyTrade(C, f, L);
        Trades += 2;
        if (C == Before || std::isnan(C)) // NaN stays NaN
            break;
    }
    const std::int64_t RestWins = Wins - Both;
    const std::int64_t RestLosses = Losses - Both;
    const std::int64_t Rest = std::max(RestWins, RestLosses);
    const double M = RestWins > RestLosses ? W : L;
    for (std::int64_t i = 1; i <= Rest; ++i) {
        if ((i & (ProgressCheckInterval - 1)) == 0) {
            if (Meter)
                Meter->Report(Trades);
            else if (Progress)
                Progress->CheckCancel();
        }
        const double Before = C;
        C = ApplyTrade(C, f, M);
        ++Trades;
        if (C == Before || std::isnan(C)) // NaN stays NaN
            break;
    }
    if (Meter)
        Meter->Trades = Trades;
    return C / 100.0;
}

// Trades a phase of Count steps runs, each adding Step to ln C, before ln C leaves the doubles
// (ruin, a capital fixed in the subnormals, or overflow): the phase's estimate, and ln C after it.
std::int64_t PhaseTrades(std::int64_t Count, double Step, double& LnC) {
    constexpr double LnFloor = -744.44;  // ln of the smallest subnormal
    constexpr double LnCeiling = 709.79; // ln of the largest double
    if (Count <= 0)
        return 0;
    if (std::isinf(Step) || std::isnan(Step)) {
        LnC = LnFloor;
        return 1;
    }
    double Need = static_cast<double>(Count);
    if (Step < 0.0)
        Need = std::ceil((LnC - LnFloor) / -Step);
    else if (Step > 0.0)
        Need = std::ceil((LnCeiling - LnC) / Step);
    if (!(Need < static_cast<double>(Count))) {
        LnC += static_cast<double>(Count) * Step;
        return Count;
    }
    LnC = LnFloor;
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(Need));
}

// ln(1 + x), or -inf where the trade ruins the capital.
double LnTradeFactor(double x) {
    return x > -1.0 ? std::log1p(x) : -std::numeric_limits<double>::infinity();
}

// What a pass costs besides its trades (the growth point, the bookkeeping), in trades.
constexpr std::int64_t PassOverhead = 16;

} // namespace

double CalcTWR(int N, double f, double W, double L, double p, const TProgress* Progress) {
    return RunTWR(N, f, W, L, p, Progress, nullptr);
}

std::int64_t CountTWRTrades(int N, double f, double W, double L, double p) {
    TProgress Progress;
    TTradeMeter Meter{&Progress, 0, 0, 1};
    RunTWR(N, f, W, L, p, nullptr, &Meter);
    return Meter.Trades;
}

std::int64_t EstimateTWRTrades(int N, double f, double W, double L, double p) {
    std::int64_t Wins = 0;
    try {
        Wins = RoundedWinCount(N, p);
    } catch (const EMathError&) {
        return 0; // CalcTWR fails before its first trade
    }
    const std::int64_t Losses = static_cast<std::int64_t>(N) - Wins;
    const std::int64_t Both = std::max<std::int64_t>(0, std::min(Wins, Losses));
    const std::int64_t Rest = std::max(Wins - Both, Losses - Both);
    if (f == 0.0) // t is 0: the capital stays as it is from the first turn
        return std::min<std::int64_t>(Both, 1) * 2 + std::min<std::int64_t>(Rest, 1);
    const double LnW = LnTradeFactor(f * W);
    const double LnL = LnTradeFactor(f * L);
    double LnC = std::log(100.0);
    const std::int64_t Pairs = PhaseTrades(Both, LnW + LnL, LnC);
    if (Pairs < Both) // the capital is ruined or fixed: the rest ends at its first turn
        return 2 * Pairs + std::min<std::int64_t>(Rest, 1);
    return 2 * Pairs + PhaseTrades(Rest, Wins - Both > Losses - Both ? LnW : LnL, LnC);
}

double LnOnePlus(double x) {
    if (x == -1.0)
        throw EZeroDivide();
    if (x < -1.0)
        throw EInvalidOp();
    // ln of the exact 1 + x, as an extended-precision sum would give it, not of 1 + x rounded.
    return std::log1p(x);
}

double Expectation(double W, double L, double p) {
    return checked::Add(checked::Mul(W, p), checked::Mul(checked::Sub(1.0, p), L));
}

TSweepResult SweepFractions(double W, double L, double p, int N, TFuncForGraph& FuncTWR,
                            TFuncForGraph& FuncGrowth, TProgress* Progress) {
    FuncTWR.Clear();
    FuncGrowth.Clear();
    TSweepResult R;
    const std::array<double, SweepPasses>& grid = FractionGrid();
    // The passes differ in cost by orders of magnitude (a small f may run all N trades, a large one
    // is ruined or overflows within a few), so the progress weighs each by its estimated trades.
    std::array<std::int64_t, SweepPasses> Work{};
    std::int64_t TotalWork = 0;
    if (Progress)
        for (int Pass = 0; Pass < SweepPasses; ++Pass) {
            Work[Pass] = EstimateTWRTrades(N, grid[Pass], W, L, p) + PassOverhead;
            TotalWork += Work[Pass];
        }
    std::int64_t DoneWork = 0;
    for (int Pass = 0; Pass < SweepPasses; ++Pass) {
        const double f = grid[Pass];
        double TWR = 0.0;
        if (Progress) {
            Progress->Report(DoneWork, TotalWork);
            TTradeMeter Meter{Progress, DoneWork, Work[Pass], TotalWork};
            TWR = RunTWR(N, f, W, L, p, Progress, &Meter);
            DoneWork += Work[Pass];
        } else {
            TWR = CalcTWR(N, f, W, L, p);
        }
        FuncTWR.AddPoint(f, TWR);
        if (R.MaxTWR < TWR) {
            R.MaxTWR = TWR;
            R.BestF = f;
        }
        if (!(TWR >= 1.0)) {
            if (R.LossF > f)
                R.LossF = f;
            if (R.GrowthFloor == 0.0)
                R.GrowthFloor = R.MaxGrowth <= 0.001 ? -0.05 : checked::Mul(-3.0, R.MaxGrowth);
        }
        try {
            const double a = checked::Mul(LnOnePlus(checked::Mul(W, f)), p);
            const double g =
                checked::Add(checked::Mul(LnOnePlus(checked::Mul(L, f)), checked::Sub(1.0, p)), a);
            if (R.MaxGrowth < g)
                R.MaxGrowth = g;
            if (g > R.GrowthFloor)
                FuncGrowth.AddPoint(f, g);
        } catch (const EMathError&) {
            // No growth point at this f; the sweep goes on.
        }
    }
    return R;
}

void SetGrowthRemap(TFuncForGraph& FuncTWR, TFuncForGraph& FuncGrowth, double GrowthFloor) {
    const double GrowthMax = FuncGrowth.MaxY();
    if (GrowthMax > 0.0)
        FuncGrowth.SetYRemap(FuncTWR.MinY(), FuncTWR.MaxY(), 0.0, GrowthMax);
    else
        FuncGrowth.SetYRemap(-10.0, 0.0, GrowthFloor, 0.0);
}

TSweepResult RunSweep(double W, double L, double p, int N, TFuncForGraph& FuncTWR,
                      TFuncForGraph& FuncGrowth) {
    TSweepResult R = SweepFractions(W, L, p, N, FuncTWR, FuncGrowth);
    SetGrowthRemap(FuncTWR, FuncGrowth, R.GrowthFloor);
    R.Expectation = Expectation(W, L, p);
    return R;
}

} // namespace kestrom
