/*
 * Decides, under one mutex, whether each request of the service host is answered normally or with
 * a fault, and how long the answer waits. decide first advances the per-target attempt count. It
 * then tries the path rules, then the image rules, then a seeded draw spread over the rate bands.
 * latencyMs(target) reads that count without advancing it, so its result depends on whether it
 * runs before or after decide for the same request.
 */
#include "tools/groupsim/groupsimfaultplan.h"

#include "tools/groupsim/groupsimmix.h"

#include <QUrl>

#include <algorithm>
#include <utility>

GroupSimFaultPlan::GroupSimFaultPlan(GroupSimFaults faults) : m_faults(std::move(faults)) {}

// Clearing the counts makes the new plan start every target at attempt 0 and every rule with no
// uses.
void GroupSimFaultPlan::setFaults(const GroupSimFaults& faults)
{
    std::lock_guard lock(m_mutex);
    m_faults = faults;
    m_attempts.clear();
    m_imageFailures.clear();
    m_pathFailures.clear();
}

GroupSimFaults GroupSimFaultPlan::faults() const
{
    std::lock_guard lock(m_mutex);
    return m_faults;
}

int GroupSimFaultPlan::latencyMs() const
{
    std::lock_guard lock(m_mutex);
    return m_faults.latencyMs;
}

int GroupSimFaultPlan::latencyMs(const QString& target) const
{
    std::lock_guard lock(m_mutex);
    // Draws of their own, apart from the fault decisions' counts.
    const int attempt = m_attempts.value(target);
    if (m_faults.slowAnswerRate > 0 &&
        Draw(m_faults.seed ^ 0x51, target, attempt) < m_faults.slowAnswerRate)
        return m_faults.slowAnswerMs;
    if (m_faults.jitterMs <= 0)
        return m_faults.latencyMs;
    const double draw = Draw(m_faults.seed ^ 0x17, target, attempt);
    // Example: with latency 100 and jitter 20, a draw of 0.75 gives an offset of 10 and a wait of
    // 110 ms, and a draw of 0.1 gives -16 and 84 ms; the result is never below 0.
    const int offset = static_cast<int>((draw * 2 - 1) * m_faults.jitterMs);
    return std::max(0, m_faults.latencyMs + offset);
}

GroupSimFaultChoice GroupSimFaultPlan::decide(const QString& target, bool isImagePath,
                                              const std::optional<QString>& imageFileName)
{
    std::lock_guard lock(m_mutex);
    // Post-increment: the first request for a target draws with attempt 0, and the counter grows
    // even when no fault follows.
    const int attempt = m_attempts[target]++;
    const auto choice = [this](GroupSimFault kind, int status) {
        return GroupSimFaultChoice{kind, status > 0 ? status : m_faults.errorStatus};
    };
    const QString decoded = QUrl::fromPercentEncoding(target.toUtf8());
    for (int i = 0; i < m_faults.failPaths.size(); ++i) {
        const GroupSimFailPath& rule = m_faults.failPaths.at(i);
        if (rule.target != decoded)
            continue;
        // Counts are kept per rule index, so two rules for the same target are used up in list
        // order.
        int& used = m_pathFailures[i];
        if (rule.times < 0 || used < rule.times) {
            ++used;
            return choice(rule.kind, rule.status);
        }
    }
    if (imageFileName) {
        for (const GroupSimFailImage& rule : std::as_const(m_faults.failImages)) {
            if (rule.fileName.compare(*imageFileName, Qt::CaseInsensitive) != 0)
                continue;
            // Keyed by the case-folded name so that the count matches the case-insensitive
            // compare.
            int& used = m_imageFailures[rule.fileName.toCaseFolded()];
            if (rule.times < 0 || used < rule.times) {
                ++used;
                return choice(rule.kind, rule.status);
            }
        }
    }
    // Images scope skips only the random draw; the path and image rules above still apply to
    // pages.
    if (m_faults.scope == GroupSimFaultScope::Images && !isImagePath)
        return {};
    double draw = Draw(m_faults.seed, target, attempt);
    const std::pair<double, GroupSimFault> bands[] = {
        {m_faults.errorRate, GroupSimFault::ErrorStatus},
        {m_faults.slowRate, GroupSimFault::SlowBody},
        {m_faults.dropRate, GroupSimFault::DropMidBody},
        {m_faults.stallRate, GroupSimFault::Stall},
        {m_faults.htmlImageRate, GroupSimFault::HtmlAsImage},
        {m_faults.closeRate, GroupSimFault::CloseEarly},
        {m_faults.emptyRate, GroupSimFault::EmptyBody},
    };
    // The bands are consecutive slices of [0, 1): with errorRate 0.1 and slowRate 0.2, a draw of
    // 0.25 misses the first band, drops to 0.15 and lands in SlowBody.
    for (const auto& [rate, fault] : bands) {
        if (draw < rate)
            return choice(fault, 0);
        draw -= rate;
    }
    return {};
}

double GroupSimFaultPlan::Draw(quint64 seed, const QString& target, int attempt)
{
    quint64 hash = 0xCBF29CE484222325ULL ^ groupSimMix(seed);
    for (const char c : target.toUtf8()) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001B3ULL;
    }
    hash = groupSimMix(hash ^ groupSimMix(static_cast<quint64>(attempt)));
    // The top 53 bits divided by 2^53 give a double in [0, 1).
    return static_cast<double>(hash >> 11) * (1.0 / 9007199254740992.0);
}
