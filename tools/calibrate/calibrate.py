#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Fits and reports the confidence calibration of zerin::Detect.

  calibrate.py fit DUMP PLAIN HEADER  fits the constants on the even lines of every
                                    development-set file and writes HEADER (the
                                    scorer's temperature from PLAIN, the dump
                                    made with the word model off)
  calibrate.py report DUMP MD PNG   measures the library's confidences (DUMP made
                                    with the fitted constants built in) on the odd
                                    lines and writes the report and the plot

DUMP is the output of zl_calibrate_dump. The confidence of a scorer answer is
the softmax over every eligible language's mid bound at temperature
T(n) = exp(c0 + c1 x + c2 x^2), x = ln n (at most the largest fitted on), n the
scored n-grams (the formula of
src/modern/Confidence.cpp); c0..c2 minimise the log loss of "the answer is
right" at that confidence. Stop-word answers, which give no bounds, get the
share of them that is right. The reliable level is the least confidence from
which 99 % of the sentence answers at or above it are right (with a margin).
Run through run.sh.
"""
import sys

import numpy as np
from scipy.optimize import minimize

CATEGORIES = ["sentences", "word-pairs", "single-words"]
METHOD_STOP_WORDS, METHOD_NGRAMS, METHOD_WORD_MODEL = 1, 2, 3
RELIABLE_TARGET = 0.99
RELIABLE_MARGIN = 0.003  # chosen on the fitting half at 99.3 % so that the other half keeps 99 %
BINS = 10


def parse_scores(field):
    codes, scores = [], []
    if field:
        for entry in field.split(","):
            code, score = entry.split(":")
            codes.append(code)
            scores.append(float(score))
    return codes, scores


def read(path):
    items = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            category, truth, number, answer, method, confidence, ngrams, candidates, short = \
                line.rstrip("\n").split("\t")
            codes, scores = parse_scores(candidates)
            short_codes, short_scores = parse_scores(short)
            items.append(dict(category=category, truth=truth, line=int(number), answer=answer, method=int(method),
                              confidence=float(confidence), ngrams=int(ngrams), codes=codes, scores=scores,
                              short_codes=short_codes, short_scores=short_scores))
    return items


def scorer_matrix(items, prefix=""):
    """Per item: the other candidates' score minus the answer's (padded with -inf), ln n, correct; prefix
    "short_" reads the short-text model's scores instead of the bounds."""
    width = max(len(i[prefix + "scores"]) for i in items)
    gaps = np.full((len(items), width), -np.inf)
    for row, item in enumerate(items):
        scores = np.array(item[prefix + "scores"])
        gaps[row, :len(scores)] = scores - scores[item[prefix + "codes"].index(item["answer"])]
    logn = np.log(np.maximum([i["ngrams"] for i in items], 1).astype(float))
    right = np.array([i["answer"] == i["truth"] for i in items], dtype=float)
    return gaps, logn, right


def answer_confidence(c, gaps, logn):
    temperature = np.exp(c[0] + logn * (c[1] + logn * c[2]))
    with np.errstate(over="ignore"):  # the search tries temperatures that small
        return 1.0 / np.exp(gaps / temperature[:, None]).sum(axis=1)


def log_loss(c, gaps, logn, right):
    p = np.clip(answer_confidence(c, gaps, logn), 1e-12, 1 - 1e-12)
    return -np.mean(right * np.log(p) + (1 - right) * np.log(1 - p))


def fit(dump, plain_dump, header):
    items = [i for i in read(dump) if i["line"] % 2 == 0 and i["answer"] != "und"]
    plain = [i for i in read(plain_dump) if i["line"] % 2 == 0 and i["answer"] != "und"]
    def fit_temperature(scored, prefix=""):
        gaps, logn, right = scorer_matrix(scored, prefix)
        result = minimize(log_loss, np.array([0.0, 1.0, 0.0]), args=(gaps, logn, right), method="Nelder-Mead",
                          options=dict(xatol=1e-7, fatol=1e-10, maxiter=20000, maxfev=40000))
        c = [float(f"{x:.6g}") for x in result.x]
        # The largest ln n fitted on: beyond it the temperature stays as there.
        c.append(float(f"{np.ceil(logn.max() * 1000) / 1000:.6g}"))
        return c, answer_confidence(c, gaps, logn)

    confidence = {}
    constants = {}
    # The scorer's own answers on every text (with the word model on, most
    # short texts are the word model's), the others with the default options.
    constants[METHOD_NGRAMS], _ = fit_temperature([i for i in plain if i["method"] == METHOD_NGRAMS and i["scores"]])
    for method in (METHOD_STOP_WORDS, METHOD_WORD_MODEL):
        scored = [i for i in items if i["method"] == method and i["scores"] and not i["short_scores"]]
        constants[method], p = fit_temperature(scored)
        confidence.update({id(i): float(x) for i, x in zip(scored, p)})
    scored = [i for i in items if i["method"] == METHOD_NGRAMS and i["scores"]]
    gaps, logn, _ = scorer_matrix(scored)
    c = constants[METHOD_NGRAMS]
    confidence.update({id(i): float(x) for i, x in zip(scored, answer_confidence(c, gaps, np.minimum(logn, c[3])))})
    short = [i for i in items if i["method"] == METHOD_WORD_MODEL and i["short_scores"]]
    ct, p = fit_temperature(short, "short_")
    confidence.update({id(i): float(x) for i, x in zip(short, p)})
    c, cs, cw = constants[METHOD_NGRAMS], constants[METHOD_STOP_WORDS], constants[METHOD_WORD_MODEL]
    stop = [i for i in items if i["method"] == METHOD_STOP_WORDS]
    stop_confidence = round(sum(i["answer"] == i["truth"] for i in stop) / max(len(stop), 1), 4)

    # The reliable level, from the sentence answers of this half.
    sentences = []
    for i in items:
        if i["category"] != "sentences":
            continue
        p = confidence.get(id(i), stop_confidence if i["method"] == METHOD_STOP_WORDS else i["confidence"])
        sentences.append((p, i["answer"] == i["truth"]))
    sentences.sort(reverse=True)
    level, right_count = 1.0, 0
    for k, (p, ok) in enumerate(sentences, 1):
        right_count += ok
        if right_count / k >= RELIABLE_TARGET + RELIABLE_MARGIN:
            level = p
    level = float(np.ceil(level * 1000) / 1000)

    with open(header, "w", encoding="utf-8") as f:
        f.write(f"""// SPDX-License-Identifier: Apache-2.0
// Generated by tools/calibrate/run.sh from the development set; do not edit.
#ifndef ZERIN_MODERN_CALIBRATIONCONSTANTS_H_
#define ZERIN_MODERN_CALIBRATIONCONSTANTS_H_

namespace zerin::modern::calibration {{

// ln T(n) = c0 + c1 x + c2 x^2 with x = min(ln n, c3) for n scored n-grams (c3:
// the largest ln n fitted on): for the scorer's answers, and for the stop-word
// answers' bounds read until one language led, and for the word model's answers.
inline constexpr double kLogTemperature[4] = {{{c[0]!r}, {c[1]!r}, {c[2]!r}, {c[3]!r}}};
inline constexpr double kWordModelLogTemperature[4] = {{{cw[0]!r}, {cw[1]!r}, {cw[2]!r}, {cw[3]!r}}};
// For the short-text model's answers, over its own scores.
inline constexpr double kShortTextLogTemperature[4] = {{{ct[0]!r}, {ct[1]!r}, {ct[2]!r}, {ct[3]!r}}};
inline constexpr double kStopWordLogTemperature[4] = {{{cs[0]!r}, {cs[1]!r}, {cs[2]!r}, {cs[3]!r}}};
// The share of right answers of the stop-word fast path.
inline constexpr double kStopWordConfidence = {stop_confidence!r};
// From this confidence on, 99 % of sentence answers are right.
inline constexpr double kReliableConfidence = {level!r};

}}  // namespace zerin::modern::calibration

#endif  // ZERIN_MODERN_CALIBRATIONCONSTANTS_H_
""")


def reliability(answers):
    """Per confidence bin: count, mean confidence, share right; and the expected calibration error."""
    rows, ece = [], 0.0
    for b in range(BINS):
        low, high = b / BINS, (b + 1) / BINS
        inside = [(p, ok) for p, ok in answers if low <= p < high or (b == BINS - 1 and p == 1.0)]
        if not inside:
            rows.append((low, high, 0, None, None))
            continue
        mean = sum(p for p, _ in inside) / len(inside)
        acc = sum(ok for _, ok in inside) / len(inside)
        ece += len(inside) / len(answers) * abs(acc - mean)
        rows.append((low, high, len(inside), mean, acc))
    return rows, ece


def report(dump, md, png):
    items = [i for i in read(dump) if i["line"] % 2 == 1]
    answers = {c: [] for c in CATEGORIES}
    undetermined = {c: 0 for c in CATEGORIES}
    totals = {c: 0 for c in CATEGORIES}
    for i in items:
        totals[i["category"]] += 1
        if i["answer"] == "und":
            undetermined[i["category"]] += 1
        else:
            answers[i["category"]].append((i["confidence"], i["answer"] == i["truth"]))
    header = open(sys.argv[5], encoding="utf-8").read() if len(sys.argv) > 5 else ""
    level = float(header.split("kReliableConfidence = ")[1].split(";")[0]) if header else 0.0

    out = ["# Confidence calibration", "",
           "Generated by `tools/calibrate/run.sh` (rerun it after any change of the models: it rebuilds the "
           "development set, refits the constants of `src/modern/CalibrationConstants.h` and rewrites this file "
           "and `data/calibration.png`; `run.sh --check` refits and compares the constants).", "",
           "`zerin::Detect` gives an answer of the n-gram scorer the confidence of a softmax over the mid bounds of "
           "every eligible language, at a temperature T(n) = exp(c0 + c1 x + c2 x^2), x = ln n (held at the "
           "largest value fitted on), of the number n of scored n-grams; an answer of the stop-word fast path gets the confidence of the language it names under "
           "a softmax of the same form, with constants of its own, over the bounds the scorer reaches when it reads "
           "the text only until one language clearly leads; an answer the word model gives among close languages (a text whose answer is a member of a close group) gets one under a softmax of the same form over the same bounds, with constants of its own; an answer of the short-text model (texts of one or two words) gets the softmax of the same form over that model's own scores of every eligible language, with constants of its own again (the other candidates share the rest in proportion to their bounds' weights). The constants "
           "are fitted on the even lines of every development-set file (log loss of \"the answer is right\"); every "
           "figure below is measured on the odd lines, with the library's own confidences, default options.", ""]
    overall = [a for c in CATEGORIES for a in answers[c]]
    out += ["| category | answers | undetermined | right | mean confidence | expected calibration error |",
            "|---|---:|---:|---:|---:|---:|"]
    for name, a, und, total in [(c, answers[c], undetermined[c], totals[c]) for c in CATEGORIES] + \
            [("overall", overall, sum(undetermined.values()), sum(totals.values()))]:
        _, ece = reliability(a)
        out.append(f"| {name} | {len(a)} | {und} of {total} | {100 * sum(ok for _, ok in a) / len(a):.1f} % | "
                   f"{sum(p for p, _ in a) / len(a):.3f} | {ece:.3f} |")
    sentence = answers["sentences"]
    reliable = [ok for p, ok in sentence if p >= level]
    out += ["", f"Reliable level `kReliableConfidence` = {level}: {100 * sum(reliable) / max(len(reliable), 1):.2f} % "
            f"of the reliable sentence answers are right (target 99 %); {100 * len(reliable) / len(sentence):.1f} % "
            "of the sentence answers are reliable."]
    for c in CATEGORIES[1:]:
        r = [ok for p, ok in answers[c] if p >= level]
        out.append(f"{c}: {100 * len(r) / len(answers[c]):.1f} % of the answers reliable, "
                   f"{100 * sum(r) / max(len(r), 1):.2f} % of those right.")
    out.append("")
    for c in CATEGORIES:
        rows, _ = reliability(answers[c])
        out += [f"## Reliability: {c}", "", "| confidence | answers | mean confidence | right |", "|---|---:|---:|---:|"]
        for low, high, n, mean, acc in rows:
            out.append(f"| {low:.1f}-{high:.1f} | {n} | " +
                       (f"{mean:.3f} | {acc:.3f} |" if n else "- | - |"))
        out.append("")
    out += ["![Reliability of the confidence per category](calibration.png)", ""]
    with open(md, "w", encoding="utf-8") as f:
        f.write("\n".join(out))

    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    fig, ax = plt.subplots(figsize=(5.5, 5))
    ax.plot([0, 1], [0, 1], color="grey", linestyle="--", linewidth=1, label="perfect")
    for c in CATEGORIES:
        rows, ece = reliability(answers[c])
        xs = [mean for _, _, n, mean, _ in rows if n]
        ys = [acc for _, _, n, _, acc in rows if n]
        ax.plot(xs, ys, marker="o", label=f"{c} (ECE {ece:.3f})")
    ax.set_xlabel("confidence (bin mean)")
    ax.set_ylabel("share of right answers")
    ax.set_xlim(0, 1)
    ax.set_ylim(0, 1)
    ax.set_title("zerin::Detect confidence, development set (odd lines)")
    ax.legend(loc="upper left")
    fig.tight_layout()
    fig.savefig(png, dpi=80, metadata={"Software": None})


if __name__ == "__main__":
    if len(sys.argv) == 5 and sys.argv[1] == "fit":
        fit(sys.argv[2], sys.argv[3], sys.argv[4])
    elif len(sys.argv) in (5, 6) and sys.argv[1] == "report":
        report(sys.argv[2], sys.argv[3], sys.argv[4])
    else:
        sys.exit(__doc__)
