#!/usr/bin/env python3
"""Builds the user's guide from its one source, help/guide.txt:

  build-help.py SOURCE OUTDIR

writes OUTDIR/html/*.html (one page per "@page"), OUTDIR/vantrel.qhp (the Qt help project:
contents from the pages and their "##" headings, index from "@keywords"), OUTDIR/vantrel.qhcp
(the collection project that qhelpgenerator turns into vantrel.qch and vantrel.qhc) and
OUTDIR/vantrel.1 (the man page: the pages marked "@man", in the order of the source).

The source format, line by line:
  @page NAME Title        a new page, html/NAME.html
  @keywords a, b, c       index entries of the page
  @man                    the page is part of the man page
  @synopsis text          a line of the man page's synopsis
  ## Heading              a section of the page (an entry of the contents)
  - item                  a list item; lines indented by two spaces continue it
  @term NAME              a term with its description on the lines indented by two spaces
      code                four spaces: a line of an example
  blank line              ends a paragraph
Inline: `code`, **bold**, [[page]] or [[page|text]] for a link to another page.
"""

import html
import re
import sys
from pathlib import Path


class Page:
    def __init__(self, name, title):
        self.name = name
        self.title = title
        self.keywords = []
        self.man = False
        self.blocks = []  # (kind, payload): para, heading, list, term, code
        self.headings = []  # (anchor, text)


def parse(text):
    pages, synopsis = [], []
    page = None
    para, items, code = [], [], []
    term = None

    def flush():
        nonlocal para, items, code, term
        if page is None:
            return
        if para:
            page.blocks.append(("para", " ".join(para)))
        if items:
            page.blocks.append(("list", items))
        if code:
            page.blocks.append(("code", code))
        if term:
            page.blocks.append(("term", (term[0], " ".join(term[1]))))
        para, items, code, term = [], [], [], None

    for number, line in enumerate(text.splitlines(), 1):
        if line.startswith("@page "):
            flush()
            name, title = line[6:].split(" ", 1)
            page = Page(name, title.strip())
            pages.append(page)
        elif line.startswith("@keywords "):
            page.keywords += [k.strip() for k in line[10:].split(",") if k.strip()]
        elif line.strip() == "@man":
            page.man = True
        elif line.startswith("@synopsis "):
            synopsis.append(line[10:].strip())
        elif line.startswith("## "):
            flush()
            heading = line[3:].strip()
            anchor = re.sub(r"[^a-z0-9]+", "-", heading.lower()).strip("-")
            page.headings.append((anchor, heading))
            page.blocks.append(("heading", (anchor, heading)))
        elif line.startswith("@term "):
            flush()
            term = (line[6:].strip(), [])
        elif term is not None and line.startswith("  ") and line.strip():
            term[1].append(line.strip())
        elif line.startswith("    ") and not items:
            if para:
                flush()
            code.append(line[4:])
        elif line.startswith("- "):
            if para or code:
                flush()
            items.append(line[2:].strip())
        elif items and line.startswith("  ") and line.strip():
            items[-1] += " " + line.strip()
        elif not line.strip():
            flush()
        elif page is None:
            sys.exit(f"line {number}: text before the first @page")
        else:
            if items or code or term:
                flush()
            para.append(line.strip())
    flush()
    return pages, synopsis


def inline_html(text, names):
    out = html.escape(text, quote=False)
    out = re.sub(r"`([^`]+)`", r"<code>\1</code>", out)
    out = re.sub(r"\*\*([^*]+)\*\*", r"<b>\1</b>", out)

    def link(match):
        target, _, label = match.group(1).partition("|")
        if target not in names:
            sys.exit(f"link to an unknown page: {target}")
        return f'<a href="{target}.html">{label or names[target]}</a>'

    return re.sub(r"\[\[([^\]]+)\]\]", link, out)


STYLE = """body { font-family: sans-serif; margin: 1em 2em; line-height: 1.4; }
h1 { color: #000080; font-size: 150%; } h2 { color: #000080; font-size: 120%; margin-top: 1.4em; }
code, pre { font-family: monospace; background: #f2f2f2; }
pre { padding: 0.5em; } dt { font-weight: bold; margin-top: 0.6em; } dd { margin-left: 2em; }
.nav { font-size: 90%; border-bottom: 1px solid #ccc; padding-bottom: 0.3em; }"""


def write_html(pages, outdir):
    names = {p.name: p.title for p in pages}
    folder = outdir / "html"
    folder.mkdir(parents=True, exist_ok=True)
    (folder / "guide.css").write_text(STYLE)
    contents = ["<h1>Vantrel User's Guide</h1>", "<ul>"]
    for page in pages:
        contents.append(f'<li><a href="{page.name}.html">{html.escape(page.title)}</a></li>')
    contents.append("</ul>")
    (folder / "index.html").write_text(
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Vantrel User's Guide</title>"
        f'<style>{STYLE}</style></head><body>\n' + "\n".join(contents)
        + "\n</body></html>\n")
    for i, page in enumerate(pages):
        nav = ['<a href="index.html">Contents</a>']
        if i > 0:
            nav.append(f'Back: <a href="{pages[i-1].name}.html">{html.escape(pages[i-1].title)}</a>')
        if i + 1 < len(pages):
            nav.append(f'Next: <a href="{pages[i+1].name}.html">{html.escape(pages[i+1].title)}</a>')
        body = [f'<p class="nav">{" | ".join(nav)}</p>', f"<h1>{html.escape(page.title)}</h1>"]
        in_terms = False
        for kind, payload in page.blocks:
            if kind != "term" and in_terms:
                body.append("</dl>")
                in_terms = False
            if kind == "para":
                body.append(f"<p>{inline_html(payload, names)}</p>")
            elif kind == "heading":
                body.append(f'<h2 id="{payload[0]}">{html.escape(payload[1])}</h2>')
            elif kind == "list":
                body.append("<ul>" + "".join(f"<li>{inline_html(t, names)}</li>" for t in payload) + "</ul>")
            elif kind == "code":
                body.append("<pre>" + html.escape("\n".join(payload)) + "</pre>")
            elif kind == "term":
                if not in_terms:
                    body.append("<dl>")
                    in_terms = True
                body.append(f"<dt><code>{html.escape(payload[0])}</code></dt><dd>{inline_html(payload[1], names)}</dd>")
        if in_terms:
            body.append("</dl>")
        (folder / f"{page.name}.html").write_text(
            "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
            f"<title>{html.escape(page.title)}</title>"
            f"<style>{STYLE}</style></head><body>\n"
            + "\n".join(body) + "\n</body></html>\n")


def write_qhp(pages, outdir):
    def attr(text):
        return html.escape(text, quote=True)

    toc = []
    for page in pages:
        toc.append(f'      <section title="{attr(page.title)}" ref="html/{page.name}.html">')
        for anchor, heading in page.headings:
            toc.append(f'        <section title="{attr(heading)}" ref="html/{page.name}.html#{anchor}"/>')
        toc.append("      </section>")
    keywords = []
    for page in pages:
        for keyword in page.keywords + [page.title]:
            keywords.append(f'      <keyword name="{attr(keyword)}" ref="html/{page.name}.html"/>')
    files = ["html/guide.css", "html/index.html"] + [f"html/{p.name}.html" for p in pages]
    (outdir / "vantrel.qhp").write_text(f"""<?xml version="1.0" encoding="UTF-8"?>
<QtHelpProject version="1.0">
  <namespace>org.vantrel.guide</namespace>
  <virtualFolder>guide</virtualFolder>
  <filterSection>
    <toc>
      <section title="Vantrel User's Guide" ref="html/index.html">
{chr(10).join(toc)}
      </section>
    </toc>
    <keywords>
{chr(10).join(keywords)}
    </keywords>
    <files>
{chr(10).join(f"      <file>{f}</file>" for f in files)}
    </files>
  </filterSection>
</QtHelpProject>
""")
    (outdir / "vantrel.qhcp").write_text("""<?xml version="1.0" encoding="UTF-8"?>
<QHelpCollectionProject version="1.0">
  <docFiles>
    <generate>
      <file><input>vantrel.qhp</input><output>vantrel.qch</output></file>
    </generate>
    <register><file>vantrel.qch</file></register>
  </docFiles>
</QHelpCollectionProject>
""")


def roff(text, titles):
    # A link to a page of the guide: its text, or where the reader of the manual finds the page.
    def link(match):
        target, _, label = match.group(1).partition("|")
        if target not in titles:
            sys.exit(f"link to an unknown page: {target}")
        return label or f'the user\'s guide, "{titles[target]}"'

    text = re.sub(r"\[\[([^\]]+)\]\]", link, text)
    text = text.replace("\\", "\\e").replace("-", "\\-")
    text = re.sub(r"`([^`]+)`", r"\\fB\1\\fR", text)
    text = re.sub(r"\*\*([^*]+)\*\*", r"\\fB\1\\fR", text)
    return "\n".join(("\\&" + line) if line.startswith((".", "'")) else line
                     for line in text.split("\n"))


def write_man(pages, synopsis, outdir, version):
    titles = {p.name: p.title for p in pages}

    # No hyphenation: option and printout names must stay whole to be typed as they read.
    out = [f'.TH VANTREL 1 "" "Vantrel {version}" "User Commands"', ".nh",
           ".SH NAME", "vantrel \\- keep the inventory of a software collection",
           ".SH SYNOPSIS"]
    for line in synopsis:
        out += [".PP", roff(line, titles)]
    started = False
    for page in (p for p in pages if p.man):
        if not started:
            out.append(".SH DESCRIPTION")
            started = True
        for kind, payload in page.blocks:
            if kind == "heading":
                out.append(f".SH {roff(payload[1].upper(), titles)}")
            elif kind == "para":
                out += [".PP", roff(payload, titles)]
            elif kind == "list":
                for item in payload:
                    out += [".IP \\(bu 2", roff(item, titles)]
            elif kind == "term":
                out += [".TP", f"\\fB{roff(payload[0], titles)}\\fR", roff(payload[1], titles)]
            elif kind == "code":
                out += [".PP", ".nf", ".RS 4"] + [roff(l, titles) for l in payload] + [".RE", ".fi"]
    out += [".SH SEE ALSO", "The user's guide in the program's Help menu."]
    (outdir / "vantrel.1").write_text("\n".join(out) + "\n")


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    source, outdir = Path(sys.argv[1]), Path(sys.argv[2])
    version = sys.argv[3] if len(sys.argv) == 4 else ""
    pages, synopsis = parse(source.read_text(encoding="utf-8"))
    outdir.mkdir(parents=True, exist_ok=True)
    write_html(pages, outdir)
    write_qhp(pages, outdir)
    write_man(pages, synopsis, outdir, version)


if __name__ == "__main__":
    main()
