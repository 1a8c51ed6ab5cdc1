"""The plots the report scripts draw of their tables, in one style: SVG files in bench/plots/,
ratios drawn as bars or points against a line at 1.0 (the peer), sizes on a logarithmic axis.
matplotlib is optional: without it, pyplot() says so once on standard error and the scripts
write their tables alone."""
import os
import sys
import textwrap

FOLDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "plots")
_matplotlib = {}


def pyplot():
    """matplotlib's pyplot set to the plots' style, or None where matplotlib is missing."""
    if not _matplotlib:
        try:
            import matplotlib
        except ImportError:
            print("matplotlib is missing (Debian's python3-matplotlib), so the tables are written "
                  "without their plots", file=sys.stderr)
            _matplotlib["pyplot"] = None
            return None
        matplotlib.use("svg")
        import matplotlib.pyplot
        import matplotlib.ticker
        # A fixed salt names the SVG's clip paths alike in every run, so that the same figures
        # draw the same bytes.
        matplotlib.rcParams.update({"svg.hashsalt": "sentlist", "font.size": 9,
                                    "axes.titlesize": 9, "axes.grid": True, "grid.alpha": 0.3,
                                    "legend.fontsize": 8, "legend.framealpha": 0.9})
        _matplotlib.update(pyplot=matplotlib.pyplot, ticker=matplotlib.ticker)
    return _matplotlib["pyplot"]


def plain(label):
    """label without the backticks the tables put around code."""
    return label.replace("`", "")


def figure(title, columns=1, rows=1, width=None, height=None, **options):
    """A figure of rows by columns panels under title, and its axes in rows; None without
    matplotlib. options go to pyplot.subplots (sharey=True, for one)."""
    plt = pyplot()
    if plt is None:
        return None
    fig, axes = plt.subplots(rows, columns, squeeze=False, layout="constrained",
                             figsize=(width or 3.6 + 3.4 * columns, height or 3.6 * rows),
                             **options)
    # About as many characters as fit the figure's width at the title's size.
    fig.suptitle(textwrap.fill(title, int(fig.get_figwidth() * 12)), fontsize=10)
    return fig, [ax for row in axes for ax in row]


def ratio_axis(ax, label, log=False):
    """Gives ax a y axis of ratios, with the line at 1.0 where a list takes its peer's time."""
    ax.axhline(1.0, color="black", linewidth=1)
    # Bars from 1.0 would otherwise pin the axis's end to the line, leaving no margin there.
    ax.use_sticky_edges = False
    if log:
        ax.set_yscale("log")
        ax.yaxis.set_major_formatter(_matplotlib["ticker"].FuncFormatter(
            lambda y, _: f"{y:g}"))
        # Marks at 2 and 5 in each decade, the others unlabelled, so that they do not crowd.
        ax.yaxis.set_minor_formatter(_matplotlib["ticker"].FuncFormatter(
            lambda y, _: f"{y:g}" if f"{y:.0e}"[0] in "25" else ""))
    if label:
        ax.set_ylabel(f"{label} (below 1: faster)")


def size_axis(ax, sizes, label):
    """Gives ax a logarithmic x axis marked at sizes."""
    ax.set_xscale("log")
    ax.set_xticks(sizes, [f"{n:,}" for n in sizes])
    ax.xaxis.set_minor_locator(_matplotlib["ticker"].NullLocator())
    ax.set_xlim(min(sizes) / 2.5, max(sizes) * 2.5)
    ax.set_xlabel(label)


def ratio_bars(ax, groups, series, values, spread=None):
    """Bars from 1.0 to each ratio: one group per name in groups along the x axis, a bar per label
    in series within it; values[(group, label)] is the ratio (a missing one draws no bar), and
    spread[(group, label)], if given, its (min, max)."""
    width = 0.8 / len(series)
    for index, label in enumerate(series):
        xs, heights, low, high = [], [], [], []
        for place, group in enumerate(groups):
            if (group, label) in values:
                value = values[(group, label)]
                xs.append(place + (index - (len(series) - 1) / 2) * width)
                heights.append(value - 1.0)
                if spread is not None:
                    least, most = spread[(group, label)]
                    low.append(value - least)
                    high.append(most - value)
        ax.bar(xs, heights, width, bottom=1.0, label=plain(label), color=f"C{index}",
               yerr=[low, high] if spread is not None else None, capsize=2,
               error_kw={"linewidth": 0.8})
    ax.set_xticks(range(len(groups)), [plain(g) for g in groups])
    ax.grid(axis="x", visible=False)


def size_lines(ax, series, points, marker="o"):
    """A line per label in series through points[label], a list of (size, ratio). A label's
    colour is its place in series, drawn or not, so that plots given the same series colour a
    list alike."""
    for index, label in enumerate(series):
        if points.get(label):
            xs, ys = zip(*sorted(points[label]))
            ax.plot(xs, ys, marker=marker, label=plain(label), color=f"C{index}")


def save(fig, name):
    """Writes fig to bench/plots/name.svg; without a date, so that the same figures give the
    same file."""
    os.makedirs(FOLDER, exist_ok=True)
    path = os.path.join(FOLDER, f"{name}.svg")
    fig.savefig(path, metadata={"Date": None})
    pyplot().close(fig)
    return path
