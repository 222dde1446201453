// The registry's dependency walks over the function symbols of the compiled symbol lists. Every
// walk keeps the names on its current path and stops where a name comes round again, so no walk
// loops on a cycle.
#include "tyxir/measfunc/MeasurementFunctionsModel.h"

// Walks depth first and appends a function after those it uses: with recursion, A using B and C,
// and B using C, gives C, B and then A if includeSelf is set. A missing function is skipped when
// tolerated; otherwise the walk ends with false and out keeps what was found so far.
bool MeasurementFunctionsModel::CollectReferencedFunctions(QList<MeasurementFunctionModel*>& out,
                                                           MeasurementFunctionModel* func, QStringList& path,
                                                           bool tolerateMissing, bool includeSelf,
                                                           bool recursive) {
    const QString name = func->name();
    // A name on the path closes a cycle and a listed function needs no second entry; both count as
    // success, so a cycle is not reported here.
    if (path.contains(name) || out.contains(func))
        return true;
    path.append(name);
    for (const SSymbol& s : func->definition().symbols) {
        if (s.kind != SSymbol::FunctionValue)
            continue;
        MeasurementFunctionModel* f = getByName(s.name);
        if (!f) {
            if (!tolerateMissing)
                return false;
            continue;
        }
        // Direct mode does not look for duplicates: a function named by two symbols is listed
        // twice.
        if (!recursive)
            out.append(f);
        else if (!CollectReferencedFunctions(out, f, path, tolerateMissing, true, true))
            return false;
    }
    if (includeSelf)
        out.append(func);
    path.removeAll(name);
    return true;
}

bool MeasurementFunctionsModel::CollectReferencedFunctions(QList<MeasurementFunctionModel*>& out,
                                                           MeasurementFunctionModel* func,
                                                           bool tolerateMissing, bool includeSelf,
                                                           bool recursive) {
    out.clear();
    QStringList path;
    return CollectReferencedFunctions(out, func, path, tolerateMissing, includeSelf, recursive);
}

// Searches backwards for the functions that use func: each registered function is walked and named
// if func turns up in its list. With A using B and B using C, asking for C gives B, and also A
// when all is set.
QStringList MeasurementFunctionsModel::GetFunctionDependenciesNames(MeasurementFunctionModel* func,
                                                                    bool all) {
    QStringList names;
    QList<MeasurementFunctionModel*> used;
    for (MeasurementFunctionModel* g : m_funcs.toList<MeasurementFunctionModel>()) {
        CollectReferencedFunctions(used, g, true, false, all);
        if (g != func && used.contains(func))
            names.append(g->name());
    }
    return names;
}

bool MeasurementFunctionsModel::CollectDocuments(MeasurementFunctionModel* func, QStringList& docs,
                                                 bool& circular) {
    circular = false;
    QStringList path;
    QStringList finished;
    return CollectDocuments(func, docs, circular, path, finished);
}

// A hit on the path means a cycle, a hit in finished only a shared function: if A uses B and C and
// both use D, the second visit to D returns early and circular stays unset.
bool MeasurementFunctionsModel::CollectDocuments(MeasurementFunctionModel* func, QStringList& docs,
                                                 bool& circular, QStringList& path, QStringList& finished) {
    const QString name = func->name();
    if (path.contains(name)) {
        circular = true;
        return true;
    }
    if (finished.contains(name))
        return true;
    path.append(name);
    for (const SSymbol& s : func->definition().symbols) {
        if (s.kind != SSymbol::FunctionValue) {
            if (!docs.contains(s.moduleName))
                docs.append(s.moduleName);
            continue;
        }
        MeasurementFunctionModel* f = getByName(s.name);
        // A missing function ends the walk with false; docs keeps the names added so far.
        if (!f || !CollectDocuments(f, docs, circular, path, finished))
            return false;
    }
    path.removeAll(name);
    finished.append(name);
    return true;
}

void MeasurementFunctionsModel::CollectDocuments(const std::vector<SFunction>& functions, QStringList& docs) {
    for (const SFunction& f : functions)
        for (const SSymbol& s : f.symbols)
            if (s.kind != SSymbol::FunctionValue && !docs.contains(s.moduleName))
                docs.append(s.moduleName);
}

// Orders the list so that a function follows those it uses, except across a cycle: A and B using
// each other, started at A, give B, A with circular set and a true result.
bool MeasurementFunctionsModel::CollectFunctions(std::vector<SFunction>& out, const QString& name,
                                                 bool& circular) {
    out.clear();
    circular = false;
    QStringList path;
    return CollectFunctions(out, name, circular, path);
}

bool MeasurementFunctionsModel::CollectFunctions(std::vector<SFunction>& out, const QString& name,
                                                 bool& circular, QStringList& path) {
    if (path.contains(name)) {
        circular = true;
        return true;
    }
    for (const SFunction& f : out)
        if (f.name == name)
            return true;
    path.append(name);
    MeasurementFunctionModel* func = getByName(name);
    if (!func) {
        path.removeAll(name);
        return false;
    }
    for (const SSymbol& s : func->definition().symbols)
        if (s.kind == SSymbol::FunctionValue && !CollectFunctions(out, s.name, circular, path))
            return false;
    // The unit is set on a copy, so the model's own definition stays as it is.
    SFunction copy = func->definition();
    copy.unit = func->unit();
    out.push_back(copy);
    path.removeAll(name);
    return true;
}
