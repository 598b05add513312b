// Reads an ADI file with the npm package adif-parser-ts (an ADIF reader independent of ours) and
// prints what it read as JSON: {"header": {...}, "records": [{field: value, ...}, ...]}.
const fs = require("fs");
const { AdifParser } = require("adif-parser-ts");
process.stdout.write(JSON.stringify(AdifParser.parseAdi(fs.readFileSync(process.argv[2], "utf8"))));
