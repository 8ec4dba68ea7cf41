// A fitting-style database for the tests: records with nested angles, each with nested
// BRDF rows (two levels), plus a calculated field and an auto-increment detail.
#pragma once

#include "platform/db/DBClient.h"

#include <memory>

// Builds a master table with two levels of nested detail and offers helpers that fill it from the
// top down. The constructor defines and creates master first, then links angles and notes to its
// dataset fields and brdf to a field of angles. Each helper posts its row at once and leaves it
// current, so the next level attaches there: AddRecord("m", 1), AddAngle(10), AddBrdf(5, 0.2) puts
// the last row under angle 10 of "m".
struct FitDb {
    // Members are destroyed in reverse order, so the details go before the datasets whose fields
    // they are linked to.
    DB::TClientDataSet master, angles, brdf, notes;

    FitDb()
    {
        using namespace DB;
        master.FieldDefs().Add("MaterialName", TFieldType::ftString, 100, true);
        master.FieldDefs().Add("DateTime", TFieldType::ftDateTime);
        // The default is an expression, so the text literal carries its own quotes.
        master.FieldDefs().Add("LogScale", TFieldType::ftBoolean).DefaultExpression = "'false'";
        TFieldDef &nr = master.FieldDefs().Add("NRestarts", TFieldType::ftInteger);
        nr.MinValue = 1;
        nr.MaxValue = 100;
        nr.DefaultExpression = "20";
        master.FieldDefs().Add("NRays", TFieldType::ftLargeint);
        master.FieldDefs().Add("ViewIndex", TFieldType::ftSmallint).DefaultExpression = "0";
        master.FieldDefs().Add("Rem", TFieldType::ftMemo);
        master.FieldDefs().Add("ObjF", TFieldType::ftFloat);
        master.FieldDefs().Add("Angles", TFieldType::ftDataSet);
        master.FieldDefs().Add("Notes", TFieldType::ftDataSet);
        // The key is the pair: one name may recur with another DateTime.
        master.IndexDefs().Add("ByName", "MaterialName;DateTime", ixPrimary | ixUnique);
        // Not unique, so records may share a time.
        master.IndexDefs().Add("ByTime", "DateTime", ixDescending);
        master.CreateDataSet();

        angles.FieldDefs().Add("IncidenceAngle", TFieldType::ftFloat, 0, true);
        TFieldDef &twice = angles.FieldDefs().Add("Twice", TFieldType::ftFloat);
        twice.Kind = TFieldKind::fkCalculated;
        angles.FieldDefs().Add("BRDF", TFieldType::ftDataSet);
        angles.IndexDefs().Add("cdsAnglesIndex1", "IncidenceAngle", ixPrimary | ixUnique);
        angles.SetIndexName("cdsAnglesIndex1");
        // Works through the dataset passed in and captures nothing; an angle of 30 gives 60.
        angles.OnCalcFields = [](TDataSet *d) {
            d->FieldByName("Twice")->SetAsFloat(2 * d->FieldByName("IncidenceAngle")->AsFloat());
        };
        angles.SetDataSetField(static_cast<TDataSetField *>(master.FieldByName("Angles")));

        brdf.FieldDefs().Add("ViewingAngle", TFieldType::ftFloat);
        brdf.FieldDefs().Add("mBRDF", TFieldType::ftFloat);
        brdf.IndexDefs().Add("cdsBRDFIndex1", "ViewingAngle", ixPrimary | ixUnique);
        brdf.SetIndexName("cdsBRDFIndex1");
        // Must follow the setup of angles, whose BRDF field is looked up here.
        brdf.SetDataSetField(static_cast<TDataSetField *>(angles.FieldByName("BRDF")));

        notes.FieldDefs().Add("inc", TFieldType::ftAutoInc);
        notes.FieldDefs().Add("Text", TFieldType::ftString, 20);
        // Keyed on the counter, so notes with equal Text don't collide.
        notes.IndexDefs().Add("ByInc", "inc", ixPrimary | ixUnique);
        notes.SetDataSetField(static_cast<TDataSetField *>(master.FieldByName("Notes")));
    }

    void AddRecord(const std::string &name, double dt)
    {
        master.Append();
        master.FieldByName("MaterialName")->SetAsString(name);
        master.FieldByName("DateTime")->SetAsDateTime(dt);
        master.Post();
    }
    void AddAngle(double a) { Add(angles, "IncidenceAngle", a); }
    // A second row with the same v under one angle breaks the unique index, and Post throws
    // EDatabaseError.
    void AddBrdf(double v, double m)
    {
        brdf.Append();
        brdf.FieldByName("ViewingAngle")->SetAsFloat(v);
        brdf.FieldByName("mBRDF")->SetAsFloat(m);
        brdf.Post();
    }
    // Sets a single float before Post, so it suits tables with no other required field.
    static void Add(DB::TClientDataSet &ds, const char *field, double v)
    {
        ds.Append();
        ds.FieldByName(field)->SetAsFloat(v);
        ds.Post();
    }
};
