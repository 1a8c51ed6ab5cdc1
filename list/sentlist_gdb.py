# gdb pretty-printers for the sentlist list library.
#
# From the source tree:   (gdb) source <sentlist>/list/sentlist_gdb.py
# Installed beside the shared library's auto-load path, gdb loads it by itself.
#
# What they print (print/r shows the raw records instead):
#   list_elem, sentlist::link       head sentinel | tail sentinel | element | unlinked element
#                                   (an element with both links null)
#   list                            the elements, as list_elem pointers: a C list does not know
#                                   the records it links
#   sentlist::list_of<&B::link, R>, the records R themselves, found from the link's offset in B
#   sentlist::view<&B::link, R>     and B's in R (the template arguments; R is B unless named);
#                                   where R cannot be found, the elements as list_elem pointers
# Up to gdb's print limit (set print elements). The walk stops at a link whose neighbour does not
# link back, saying so, so a corrupted list cannot make it loop.

import re

import gdb
import gdb.printing


def _basic(type_):
    return type_.strip_typedefs().unqualified()


def _referenced(value):
    """What value refers to when it is a reference (a function's argument, say), else value."""
    if value.type.strip_typedefs().code in (gdb.TYPE_CODE_REF, gdb.TYPE_CODE_RVALUE_REF):
        return value.referenced_value()
    return value


def _is_list(type_):
    type_ = _basic(type_)
    return type_.code == gdb.TYPE_CODE_STRUCT and type_.tag == "list"


def _kind(elem):
    """The kind of a list_elem, told from its own two links."""
    prev, next_ = int(elem["prev"]), int(elem["next"])
    if prev == 0 and next_ != 0:
        return "head sentinel"
    if prev != 0 and next_ == 0:
        return "tail sentinel"
    if prev != 0 and next_ != 0:
        return "element"
    return "unlinked element"


def _not_initialised(lst):
    head = lst["head"]
    return int(head["prev"]) != 0 or int(head["next"]) == 0


def _elements(lst):
    """Yields each element of an initialised list (a gdb value of type list) as a list_elem
    pointer, or at a broken link a string saying so, which ends the walk."""
    tail_address = int(lst["tail"].address)
    previous = lst["head"].address
    elem = lst["head"]["next"]
    while int(elem) != tail_address:
        try:
            elem.dereference().fetch_lazy()
        except gdb.MemoryError:
            yield "broken link: 0x%x cannot be read" % int(elem)
            return
        if int(elem["prev"]) != int(previous):
            yield "broken link: %s does not link back to %s" % (elem, previous)
            return
        if int(elem["next"]) == 0:
            yield "broken link: %s is another list's tail sentinel" % elem
            return
        yield elem
        previous = elem
        elem = elem["next"]
        if int(elem) == 0:
            yield "broken link: a null link after %s" % previous
            return


def _describe(lst, name):
    if _not_initialised(lst):
        return "%s, not initialised (its head is no head sentinel)" % name
    if int(lst["head"]["next"]) == int(lst["tail"].address):
        return "empty " + name
    return name


def _find_list(value, depth=0):
    """The sentinels' list inside a list_of or view, found by its type whatever the field is
    called: a list member, or a pointer to a list, in the value or its bases and members."""
    if depth > 4:
        return None
    type_ = _basic(value.type)
    if type_.code != gdb.TYPE_CODE_STRUCT:
        return None
    fields = [f for f in type_.fields() if not f.artificial and hasattr(f, "bitpos")]
    for field in fields:
        field_type = _basic(field.type)
        if _is_list(field_type):
            return value[field]
        if field_type.code == gdb.TYPE_CODE_PTR and _is_list(field_type.target()):
            pointer = value[field]
            return pointer.dereference() if int(pointer) != 0 else None
    for field in fields:
        if _basic(field.type).code == gdb.TYPE_CODE_STRUCT:
            found = _find_list(value[field], depth + 1)
            if found is not None:
                return found
    return None


def _base_offset(record, base):
    """The offset of the base class base inside record, or None when it is not one of its bases."""
    if _basic(record).name == _basic(base).name:
        return 0
    for field in _basic(record).fields():
        if field.is_base_class:
            inner = _base_offset(field.type, base)
            if inner is not None:
                return field.bitpos // 8 + inner
    return None


def _record_and_offset(type_):
    """The record type and the link's offset in it, from the template arguments &B::link and R
    (R is B, or a class derived from B); None when gdb cannot tell."""
    try:
        member = type_.template_argument(0)
        declaring = re.sub(
            r"^(?:struct\s+)?(?:list_elem|sentlist::link)\s+(.*)::\*$", r"\1", str(member.type)
        )
        offset = int(member.cast(gdb.lookup_type("long")))
        try:
            record = type_.template_argument(1)
        except (gdb.error, RuntimeError):
            record = gdb.lookup_type(declaring)
        base = _base_offset(record, gdb.lookup_type(declaring))
        if base is not None:
            return record, base + offset
    except (gdb.error, RuntimeError, TypeError, ValueError):
        pass
    # Without the arguments' values, from the type's name: &R::link, or &B::link, R.
    match = re.search(r"<&(.*?)::([A-Za-z_]\w*)(?:, (.*))?>$", type_.tag or str(type_))
    if match is None:
        return None
    try:
        declaring = gdb.lookup_type(match.group(1))
        record = gdb.lookup_type(match.group(3)) if match.group(3) else declaring
        base = _base_offset(record, declaring)
        for field in declaring.strip_typedefs().fields():
            if field.name == match.group(2) and base is not None:
                return record, base + field.bitpos // 8
    except gdb.error:
        pass
    return None


class ElemPrinter:
    def __init__(self, value):
        self.value = _referenced(value)

    def to_string(self):
        return _kind(self.value)


class ListPrinter:
    def __init__(self, value):
        self.value = _referenced(value)

    def to_string(self):
        return _describe(self.value, "list")

    def display_hint(self):
        return "array"

    def children(self):
        if _not_initialised(self.value):
            return
        for index, elem in enumerate(_elements(self.value)):
            yield "[%d]" % index, elem


class RecordsPrinter:
    def __init__(self, value):
        value = _referenced(value)
        self.value = value
        self.name = str(_basic(value.type))
        self.list = _find_list(value)
        self.record = _record_and_offset(_basic(value.type))

    def to_string(self):
        if self.list is None:
            return "%s without a list" % self.name
        if self.record is None:
            return _describe(self.list, self.name) + " (record type not found: the links)"
        return _describe(self.list, self.name)

    def display_hint(self):
        return "array"

    def children(self):
        if self.list is None or _not_initialised(self.list):
            return
        for index, elem in enumerate(_elements(self.list)):
            if self.record is not None and not isinstance(elem, str):
                record_type, offset = self.record
                address = int(elem) - offset
                elem = gdb.Value(address).cast(record_type.pointer()).dereference()
            yield "[%d]" % index, elem


def _printers():
    printers = gdb.printing.RegexpCollectionPrettyPrinter("sentlist")
    printers.add_printer("list_elem", r"^list_elem$", ElemPrinter)
    printers.add_printer("link", r"^sentlist::link$", ElemPrinter)
    printers.add_printer("list", r"^list$", ListPrinter)
    printers.add_printer("list_of", r"^sentlist::list_of<.*>$", RecordsPrinter)
    printers.add_printer("view", r"^sentlist::view<.*>$", RecordsPrinter)
    return printers


gdb.printing.register_pretty_printer(gdb.current_objfile(), _printers(), replace=True)
